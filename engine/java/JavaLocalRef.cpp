/*
 * Owns one object handle together with its deleter and context, and reports its making and release
 * to a process-wide observer. Moves hand the handle over without an event, so a "new" is matched
 * by a single "delete" from whichever reference holds the handle last.
 */
#include "engine/java/JavaLocalRef.h"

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

JavaLocalRef::JavaLocalRef(Deleter deleter, void* context, void* object, std::string label)
    : deleter_(deleter), context_(context), object_(object), label_(std::move(label)) {
    if (object_) notify("new " + label_);
}

JavaLocalRef::~JavaLocalRef() { reset(); }

// The source is left null, so its destructor releases nothing.
JavaLocalRef::JavaLocalRef(JavaLocalRef&& other) noexcept
    : deleter_(std::exchange(other.deleter_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      object_(std::exchange(other.object_, nullptr)),
      label_(std::move(other.label_)) {}

JavaLocalRef& JavaLocalRef::operator=(JavaLocalRef&& other) noexcept {
    if (this != &other) {
        // The object held so far must be released before its handle is overwritten.
        reset();
        deleter_ = std::exchange(other.deleter_, nullptr);
        context_ = std::exchange(other.context_, nullptr);
        object_ = std::exchange(other.object_, nullptr);
        label_ = std::move(other.label_);
    }
    return *this;
}

void JavaLocalRef::reset() {
    if (object_ && deleter_) {
        deleter_(context_, object_);
        notify("delete " + label_);
    }
    object_ = nullptr;
    context_ = nullptr;
    deleter_ = nullptr;
}

JavaLocalRef::Observer JavaLocalRef::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(observerMutex());
    Observer previous = std::move(currentObserver());
    currentObserver() = std::move(observer);
    return previous;
}

void JavaLocalRef::notify(const std::string& event) {
    // The observer is copied under the lock and called outside it, so it can call setObserver or
    // make references itself without locking the mutex twice.
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex());
        observer = currentObserver();
    }
    if (observer) observer(event);
}

}  // namespace engine
