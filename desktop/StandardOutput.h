#pragma once

namespace vocalino {

// What a command printed must have reached its reader: `speak 5 > /dev/full`
// fails, it does not end quietly with status 0.
class StandardOutput {
public:
    // fflush(stdout) that remembers why the first failed write failed.
    static void flush();
    // Flushes standard output; on a write error reports it as
    // "vocalino COMMAND: cannot write to standard output: ..." and returns 2,
    // else `status`.
    static int finish(const char* command, int status);
};

}  // namespace vocalino
