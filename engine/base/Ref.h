#pragma once

namespace engine {

// Intrusive reference count for scene objects. A new object holds one
// reference owned by whoever created it.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++referenceCount_; }
    // Deletes the object when the last reference goes.
    void release();
    unsigned int getReferenceCount() const { return referenceCount_; }

private:
    unsigned int referenceCount_ = 1;
};

}  // namespace engine
