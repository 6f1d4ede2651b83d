#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// Writes one output file the way a careful command-line tool does. A regular
// file (or a name not yet taken) is built in a temporary file beside it and
// renamed over it at commit, so readers see the old contents or the new,
// never a torn file; a link is followed and its target replaced, never the
// link. A FIFO or a character device is written directly and never replaced,
// and so is standard output when asked for as "-". A directory or any other
// special file is refused. Until commit, and after any failure, a replaced
// file is untouched and the temporary file gone.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    struct Options {
        bool standardOutput = false;  // "-" names standard output
        bool sync = false;            // fsync the file and its folder at commit
        // Called when the target is a FIFO no program reads yet, before
        // open waits for one: the user should know why nothing happens.
        std::function<void()> waitingForReader;
    };
    // False with the reason in *error (without the path) when the target is
    // refused or its temporary file cannot be made. Removes the temporary
    // files of writers of the same file whose process is gone.
    bool open(const std::string& path, const Options& options, std::string* error);
    bool isOpen() const { return fd_ >= 0; }
    // True when the target is replaced by rename: the descriptor is then a
    // fresh regular file that may be written at any offset.
    bool isReplacing() const { return !temp_.empty(); }
    int getDescriptor() const { return fd_; }
    // The file that is written: the path with its links followed.
    const std::string& getTarget() const { return target_; }

    // A FIFO whose reader went away is a failed write (EPIPE), never a
    // SIGPIPE that ends the program.
    bool write(const void* data, std::size_t size, std::string* error);
    // Finishes the file: the rename into place, or the close of a direct
    // target. False with the reason when it fails; the target is then as
    // before (a direct target holds what was written).
    bool commit(std::string* error);
    // Gives up: the temporary file goes, the target stays as it was.
    void abort();

    // The path with every link followed (a missing last part is fine, as a
    // new file goes there). False when the links loop or cannot be read.
    static bool followLinks(const std::string& path, std::string* target, std::string* error);
    // Removes temporary files that writers of `target` left when their
    // process ended before they finished. Only files named as this class
    // names them, owned by this user, of processes that no longer exist.
    static void removeStaleTemporaries(const std::string& target);
    // Removes the temporary file of every writer still open. Safe to call
    // from a signal handler, which is what it is for.
    static void removeOpenTemporaries();

private:
    void forgetTemporary();

    int fd_ = -1;
    bool ownsFd_ = false;
    bool sync_ = false;
    std::string target_;
    std::string temp_;
    int slot_ = -1;
};

}  // namespace engine
