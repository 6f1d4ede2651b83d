#pragma once

#include <type_traits>
#include <utility>

namespace engine {

// Owning pointer to a Ref subclass: retains on copy, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    // Shares the object: takes one more reference.
    RefPtr(T* p) : ptr_(p) {  // NOLINT(google-explicit-constructor)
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

    RefPtr& operator=(const RefPtr& o) {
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

}  // namespace engine
