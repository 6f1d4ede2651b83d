#pragma once

// Runs the vocalino program as a user would: arguments in, exit status and
// what it printed out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// How long a run may take before it counts as hung. The sanitizer builds
// run the longest inputs several times slower, and CI runs them beside
// other tests.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr unsigned kHangSeconds = 300;
#else
constexpr unsigned kHangSeconds = 60;
#endif

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/vocalino-e2e-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readFd(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
}

// Where the program's standard error goes: apart (Outcome::err), or into
// the same pipe as standard output (all in Outcome::out, in the order the
// program wrote it).
enum class Streams { Apart, Together };

// Runs vocalino with the arguments; environment extras as NAME=VALUE; what
// it reads on stdin when `input` is given (at most a pipe's worth), else
// the test's own stdin.
inline Outcome vocalino(const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {},
                        const std::string* input = nullptr, Streams streams = Streams::Apart) {
    int out[2], err[2], in[2] = {-1, -1};
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    if (input) {
        EXPECT_EQ(::pipe(in), 0);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(streams == Streams::Together ? out[1] : err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (input) {
            ::dup2(in[0], 0);
            ::close(in[1]);
        }
        for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
        // Kept across exec: a program that hangs ends with SIGALRM and the
        // test reports it instead of waiting forever.
        ::alarm(kHangSeconds);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VOCALINO_EXE));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VOCALINO_EXE, argv.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (input) {
        ::close(in[0]);
        EXPECT_EQ(::write(in[1], input->data(), input->size()),
                  static_cast<ssize_t>(input->size()));
        ::close(in[1]);
    }
    Outcome r;
    // stderr is small; read stdout first, then stderr.
    r.out = readFd(out[0]);
    r.err = readFd(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program with `args`, which write to the FIFO `fifo` that nobody
// reads yet: *firstLine is what it says on stderr before any reader comes;
// then the whole FIFO is read into *read. The outcome's err holds all of
// stderr (the first line too); its out is not kept.
inline Outcome vocalinoToUnreadFifo(const std::vector<std::string>& args, const std::string& fifo,
                                    std::string* firstLine, std::string* read) {
    int err[2];
    EXPECT_EQ(::pipe(err), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::alarm(kHangSeconds);
        std::vector<char*> argv{const_cast<char*>(VOCALINO_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VOCALINO_EXE, argv.data());
        _exit(127);
    }
    ::close(err[1]);
    Outcome r;
    char buf[4096];
    for (ssize_t n;
         r.err.find('\n') == std::string::npos && (n = ::read(err[0], buf, sizeof buf)) > 0;) {
        r.err.append(buf, static_cast<size_t>(n));
    }
    *firstLine = r.err.substr(0, r.err.find('\n'));
    // A program that ended without a line has opened no FIFO to read from.
    if (r.err.find('\n') != std::string::npos) *read = slurp(fifo);
    r.err += readFd(err[0]);
    ::close(err[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

inline size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A copy of the resource folder the test may change.
inline std::string copyResources(const TempDir& dir) {
    std::string copy = dir.file("resources");
    std::filesystem::copy(std::string(VOCALINO_SOURCE_DIR) + "/resources", copy,
                          std::filesystem::copy_options::recursive);
    return copy;
}

}  // namespace e2e
