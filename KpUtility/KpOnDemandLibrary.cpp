/*
 * Resolves functions by name in a shared library that the first lookup opens and no code here
 * closes.
 */
#include "KpUtility/KpOnDemandLibrary.h"

#include <dlfcn.h>

#include <cstdio>

void* KpOnDemandLibrary::symbol(const char* name) {
    // A failed open is also final: handle stays null, and later lookups return nullptr without
    // retrying or reporting again.
    std::call_once(opened, [this] {
        handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "Error: cannot load %s: %s\n", soname.c_str(), dlerror());
        }
    });
    if (!handle) return nullptr;
    void* address = dlsym(handle, name);
    if (!address) std::fprintf(stderr, "Error: %s has no %s\n", soname.c_str(), name);
    return address;
}
