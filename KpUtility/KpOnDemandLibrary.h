#pragma once

#include <mutex>
#include <string>

// A system library opened the first time one of its functions is needed, so
// a program that never calls it (speak, keys) never maps and relocates it.
// A library or function that cannot be found is said once on standard error
// and answered with nullptr; callers treat that as the operation failing.
class KpOnDemandLibrary {
public:
    explicit KpOnDemandLibrary(std::string soname) : soname(std::move(soname)) {}

    // The address of the named function, or nullptr. Thread-safe.
    void* symbol(const char* name);

    // The function as its declared type: KP_ON_DEMAND(library, EVP_Digest).
    template <typename F>
    F* function(const char* name) {
        return reinterpret_cast<F*>(symbol(name));
    }

private:
    std::string soname;
    std::once_flag opened;
    void* handle = nullptr;
};

#define KP_ON_DEMAND(library, name) (library).function<decltype(name)>(#name)
