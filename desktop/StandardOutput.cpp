/*
 * Flushes standard output and turns a failed write into exit status 2, keeping the first errno
 * across calls.
 */
#include "desktop/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vocalino {
namespace {

int g_firstError = 0;

}  // namespace

void StandardOutput::flush() {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_firstError == 0) g_firstError = errno;
}

int StandardOutput::finish(const char* command, int status) {
    flush();
    if (g_firstError == 0 && !std::ferror(stdout)) return status;
    // The stream can carry an error that no flush here saw, so EIO stands in for its cause.
    const int error = g_firstError != 0 ? g_firstError : EIO;
    std::fprintf(stderr, "vocalino %s: cannot write to standard output: %s\n", command,
                 std::strerror(error));
    return 2;
}

}  // namespace vocalino
