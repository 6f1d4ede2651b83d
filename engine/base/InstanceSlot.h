#pragma once

#include <atomic>

namespace engine {

// Where a facility finds the one instance its getInstance() answers: the
// engine context the host creates (engine/context) puts its own instance
// here and takes it away again when it goes, so nothing lives in a hidden
// static that outlasts the run. Asking with no context live is a fault of
// the host: it is reported and the program stops, rather than a global
// springing up that would outlive what it talks to.
class InstanceSlotBase {
public:
    // Writes "engine: <facility> used with no engine context …" and aborts.
    [[noreturn]] static void failWithoutContext(const char* facility);
};

template <class T>
class InstanceSlot : public InstanceSlotBase {
public:
    // Constant-initialised, so a slot exists before any static runs.
    constexpr explicit InstanceSlot(const char* facility) : facility_(facility) {}
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

    T& get() const {
        T* instance = instance_.load(std::memory_order_acquire);
        if (!instance) failWithoutContext(facility_);
        return *instance;
    }
    // nullptr with no context: for the few callers that may come before one
    // (another thread, a destructor after the run).
    T* find() const { return instance_.load(std::memory_order_acquire); }
    void set(T* instance) { instance_.store(instance, std::memory_order_release); }

private:
    const char* facility_;
    std::atomic<T*> instance_{nullptr};
};

}  // namespace engine
