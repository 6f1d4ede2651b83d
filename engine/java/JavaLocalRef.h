#pragma once

#include <functional>
#include <string>

namespace engine {

// A JNI local reference made by the bridge, deleted when this goes (or at
// reset). The handles are kept opaque so code above the engine needs no JNI
// header. A local reference belongs to the thread that made it.
class JavaLocalRef {
public:
    JavaLocalRef() = default;
    // env is the JNIEnv* of the making thread, object the jobject; the
    // label names it for the reference observer ("string \"abc\"").
    JavaLocalRef(void* env, void* object, std::string label);
    ~JavaLocalRef();
    JavaLocalRef(JavaLocalRef&& other) noexcept;
    JavaLocalRef& operator=(JavaLocalRef&& other) noexcept;
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;

    // Deletes the reference now.
    void reset();
    bool isNull() const { return object_ == nullptr; }
    void* get() const { return object_; }
    const std::string& getLabel() const { return label_; }

    // Sees every reference the bridge makes and deletes, as "new <label>"
    // and "delete <label>", on the thread that does it (tests check that
    // each one goes, and in which order). Returns the previous observer.
    using Observer = std::function<void(const std::string& event)>;
    static Observer setObserver(Observer observer);
    static void notify(const std::string& event);

private:
    void* env_ = nullptr;
    void* object_ = nullptr;
    std::string label_;
};

}  // namespace engine
