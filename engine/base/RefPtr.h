#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

// Owning pointer to a Ref subclass: retains on copy, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): return nullptr reads well
    // Shares an object someone else owns: takes one more reference. Explicit,
    // so `RefPtr<Node> n = new Node;` (which would never release the
    // creator's reference) does not compile: use makeRef or adopt.
    explicit RefPtr(T* p) : ptr_(p) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    // A pointer to a derived class converts, as a plain pointer would.
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT(google-explicit-constructor)
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RefPtr(RefPtr<U>&& o) noexcept : ptr_(o.ptr_) {  // NOLINT(google-explicit-constructor)
        o.ptr_ = nullptr;
    }
    ~RefPtr() { reset(); }

    // Copy and swap: assigning to itself copies first, so it keeps the object.
    RefPtr& operator=(const RefPtr& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        RefPtr tmp(o);
        swap(tmp);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr tmp(std::move(o));
        swap(tmp);
        return *this;
    }

    // Takes over the creator's reference instead of adding one.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.ptr_ = p;
        return r;
    }

    void reset() {
        if (ptr_) {
            T* p = ptr_;
            ptr_ = nullptr;
            p->release();
        }
    }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator!=(const RefPtr& o) const { return ptr_ != o.ptr_; }

private:
    template <typename U>
    friend class RefPtr;
    T* ptr_ = nullptr;
};

// A new object owned by the pointer alone: the creator's first reference is
// adopted, not added to.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace engine
