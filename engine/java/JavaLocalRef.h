#pragma once

#include <functional>
#include <string>

namespace engine {

// A Java object the bridge made for a call (a string, an array, a class),
// released when this goes (or at reset) by the Java side that made it: a
// JNI local reference over a VM, a native value in a function registry. The
// handles are opaque so code above the engine needs no JNI header. A
// reference belongs to the thread that made it.
class JavaLocalRef {
public:
    // Releases object; context is what the side needs for it (the JNIEnv*
    // of the making thread). Also tells which side made a reference.
    using Deleter = void (*)(void* context, void* object);

    JavaLocalRef() = default;
    // The label names it for the reference observer ("string \"abc\"").
    JavaLocalRef(Deleter deleter, void* context, void* object, std::string label);
    ~JavaLocalRef();
    JavaLocalRef(JavaLocalRef&& other) noexcept;
    JavaLocalRef& operator=(JavaLocalRef&& other) noexcept;
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;

    // Releases the object now.
    void reset();
    bool isNull() const { return object_ == nullptr; }
    void* get() const { return object_; }
    Deleter getDeleter() const { return deleter_; }
    const std::string& getLabel() const { return label_; }

    // Sees every reference the bridge makes and deletes, as "new <label>"
    // and "delete <label>", on the thread that does it (tests check that
    // each one goes, and in which order). Returns the previous observer.
    using Observer = std::function<void(const std::string& event)>;
    static Observer setObserver(Observer observer);
    static void notify(const std::string& event);

private:
    Deleter deleter_ = nullptr;
    void* context_ = nullptr;
    void* object_ = nullptr;
    std::string label_;
};

}  // namespace engine
