#include "engine/platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return false;
}

// Opens `path` for reading when it is a regular file with something in it:
// the descriptor (the caller closes it) and the size, or -1 with the reason.
int openRegular(const std::string& path, std::size_t* size, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, std::strerror(errno));
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int why = errno;
        ::close(fd);
        fail(error, std::strerror(why));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(error, "not a regular file");
        return -1;
    }
    if (info.st_size <= 0) {
        ::close(fd);
        fail(error, "empty file");
        return -1;
    }
    *size = static_cast<std::size_t>(info.st_size);
    return fd;
}

}  // namespace

bool MappedFile::readHead(const std::string& path, std::size_t max,
                          std::vector<unsigned char>* head, std::size_t* size, std::string* error) {
    int fd = openRegular(path, size, error);
    if (fd < 0) return false;
    head->resize(std::min(max, *size));
    std::size_t got = 0;
    errno = 0;
    while (got < head->size()) {
        const ssize_t n =
            ::pread(fd, head->data() + got, head->size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const int why = errno;
    ::close(fd);
    if (got < head->size()) {
        return fail(error, got == 0 && why != 0 ? std::strerror(why) : "cut short while read");
    }
    return true;
}

MappedFile::~MappedFile() { close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

bool MappedFile::open(const std::string& path, std::string* error, Reads reads) {
    close();
    std::size_t size = 0;
    int fd = openRegular(path, &size, error);
    if (fd < 0) return false;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int why = errno;
    // The mapping keeps the file's pages; the descriptor is no longer needed.
    ::close(fd);
    if (p == MAP_FAILED) {
        return fail(error, std::strerror(why));
    }
    // Read ahead now, so that a later first read finds the pages in memory
    // and never waits for the disk. Only advice: its failure changes nothing.
    if (reads == Reads::All) ::madvise(p, size, MADV_WILLNEED);
    data_ = static_cast<const unsigned char*>(p);
    size_ = size;
    return true;
}

void MappedFile::releasePages() const {
    if (data_) {
        // Read-only and never written, so nothing private is lost.
        ::madvise(const_cast<unsigned char*>(data_), size_, MADV_DONTNEED);
    }
}

void MappedFile::close() {
    if (data_) {
        ::munmap(const_cast<unsigned char*>(data_), size_);
        data_ = nullptr;
        size_ = 0;
    }
}

}  // namespace engine
