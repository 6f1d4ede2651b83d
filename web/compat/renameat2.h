// Linux's renameat2 for the browser's in-memory file system, which has no
// such call: it answers "not supported", and the caller takes its portable
// path. The settings file code is compiled for the browser only for its
// JSON reading and writing; the page keeps settings in the browser's storage.
#pragma once

#include <cerrno>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif

inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
