#include "engine/platform/SafeFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace engine {
namespace {

// Temporary files still open, for a signal handler to remove. Fixed slots
// of plain characters, because the handler may neither allocate nor lock.
constexpr int kSlots = 8;
char g_tempPaths[kSlots][PATH_MAX];
std::atomic<bool> g_slotUsed[kSlots];

int claimSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slotUsed[i].compare_exchange_strong(expected, true)) {
            // Marked used while the name is written; a handler running then
            // removes a name that does not exist yet, which does nothing.
            std::memcpy(g_tempPaths[i], path.c_str(), path.size() + 1);
            return i;
        }
    }
    return -1;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string errorText(int error) { return std::strerror(error); }

bool isDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "<base>.tmp.<pid>" (what earlier versions wrote) or "<base>.tmp.<pid>.<tag>";
// the pid, or 0 when the name is not one of ours.
long temporaryOwner(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".tmp.";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    std::string rest = name.substr(prefix.size());
    auto dot = rest.find('.');
    std::string pid = rest.substr(0, dot);
    if (dot != std::string::npos) {
        std::string tag = rest.substr(dot + 1);
        if (tag.size() != 6) return 0;
        for (char c : tag) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
        }
    }
    if (!isDigits(pid) || pid.size() > 9) return 0;
    return std::stol(pid);
}

}  // namespace

SafeFileWriter::~SafeFileWriter() { abort(); }

bool SafeFileWriter::followLinks(const std::string& path, std::string* target, std::string* error) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        char buf[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
        if (n < 0) {
            if (error) *error = errorText(errno);
            return false;
        }
        std::string link(buf, static_cast<size_t>(n));
        current = link[0] == '/' ? link : folderOf(current) + "/" + link;
    }
    if (error) *error = errorText(ELOOP);
    return false;
}

void SafeFileWriter::removeStaleTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string base = baseOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = temporaryOwner(name, base);
        // Our own are in use; a process that exists may still be writing.
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

void SafeFileWriter::removeOpenTemporaries() {
    for (int i = 0; i < kSlots; ++i) {
        if (g_slotUsed[i].load()) ::unlink(g_tempPaths[i]);
    }
}

bool SafeFileWriter::open(const std::string& path, const Options& options, std::string* error) {
    abort();
    sync_ = options.sync;
    if (path.empty()) {
        *error = "no file named";
        return false;
    }
    if (options.standardOutput && path == "-") {
        target_ = path;
        fd_ = STDOUT_FILENO;
        ownsFd_ = false;
        return true;
    }
    if (!followLinks(path, &target_, error)) return false;

    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        *error = "is a directory";
        return false;
    }
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // Whoever reads the FIFO or owns the device takes the bytes as they
        // come; replacing it would break the next reader.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0 && errno == ENXIO && S_ISFIFO(st.st_mode)) {
            // Nobody reads it yet: say so, then wait as any writer of a FIFO does.
            if (options.waitingForReader) options.waitingForReader();
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } else if (fd_ >= 0) {
            // Writes wait for a slow reader or device as they always do.
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        }
        if (fd_ < 0) {
            *error = errorText(errno);
            return false;
        }
        ownsFd_ = true;
        return true;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        *error = "is not a regular file";
        return false;
    }

    removeStaleTemporaries(target_);
    // Beside the target, so the rename stays on one file system; a unique
    // name, so nothing else's file is ever taken for ours.
    std::random_device random;
    std::uniform_int_distribution<unsigned> tag(0, 0xffffff);
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", tag(random));
        temp_ = target_ + ".tmp." + std::to_string(::getpid()) + "." + suffix;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        *error = errorText(errno);
        temp_.clear();
        return false;
    }
    ownsFd_ = true;
    slot_ = claimSlot(temp_);
    // A replaced file keeps who may read it.
    if (exists) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool SafeFileWriter::write(const void* data, std::size_t size, std::string* error) {
    // A FIFO or device: SIGPIPE held back while writing, so a reader that
    // left shows as EPIPE. Standard output keeps the shell's convention.
    const bool direct = ownsFd_ && !isReplacing();
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    bool wasPending = false;
    if (direct) {
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
        sigset_t pending;
        wasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    }
    const auto* p = static_cast<const unsigned char*>(data);
    int failure = 0;
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n == 0 ? EIO : errno;
            break;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    if (direct) {
        if (failure == EPIPE && !wasPending) {
            // Take back the signal this write raised, and only that one.
            const struct timespec now = {0, 0};
            while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (failure != 0) {
        *error = errorText(failure);
        return false;
    }
    return true;
}

bool SafeFileWriter::commit(std::string* error) {
    if (fd_ < 0) {
        *error = "not open";
        return false;
    }
    int failure = 0;
    if (sync_ && isReplacing() && ::fsync(fd_) != 0) failure = errno;
    if (ownsFd_ && ::close(fd_) != 0 && failure == 0) failure = errno;
    fd_ = -1;
    if (!isReplacing()) {
        if (failure != 0) *error = errorText(failure);
        return failure == 0;
    }
    if (failure == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp_.c_str());
        forgetTemporary();
        *error = errorText(failure);
        return false;
    }
    forgetTemporary();
    if (sync_) {
        // The rename itself must reach the disk too.
        int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

void SafeFileWriter::abort() {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    forgetTemporary();
}

void SafeFileWriter::forgetTemporary() {
    if (slot_ >= 0) g_slotUsed[slot_].store(false);
    slot_ = -1;
    temp_.clear();
}

}  // namespace engine
