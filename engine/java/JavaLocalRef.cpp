#include "engine/java/JavaLocalRef.h"

#include <jni.h>

#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}

JavaLocalRef::Observer& currentObserver() {
    static JavaLocalRef::Observer observer;
    return observer;
}

}  // namespace

JavaLocalRef::JavaLocalRef(void* env, void* object, std::string label)
    : env_(env), object_(object), label_(std::move(label)) {
    if (object_) notify("new " + label_);
}

JavaLocalRef::~JavaLocalRef() { reset(); }

JavaLocalRef::JavaLocalRef(JavaLocalRef&& other) noexcept
    : env_(std::exchange(other.env_, nullptr)),
      object_(std::exchange(other.object_, nullptr)),
      label_(std::move(other.label_)) {}

JavaLocalRef& JavaLocalRef::operator=(JavaLocalRef&& other) noexcept {
    if (this != &other) {
        reset();
        env_ = std::exchange(other.env_, nullptr);
        object_ = std::exchange(other.object_, nullptr);
        label_ = std::move(other.label_);
    }
    return *this;
}

void JavaLocalRef::reset() {
    if (object_ && env_) {
        static_cast<JNIEnv*>(env_)->DeleteLocalRef(static_cast<jobject>(object_));
        notify("delete " + label_);
    }
    object_ = nullptr;
    env_ = nullptr;
}

JavaLocalRef::Observer JavaLocalRef::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(observerMutex());
    Observer previous = std::move(currentObserver());
    currentObserver() = std::move(observer);
    return previous;
}

void JavaLocalRef::notify(const std::string& event) {
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex());
        observer = currentObserver();
    }
    if (observer) observer(event);
}

}  // namespace engine
