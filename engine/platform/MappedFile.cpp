#include "engine/platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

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

bool MappedFile::open(const std::string& path, std::string* error) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, std::strerror(errno));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(error, std::strerror(why));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(error, "not a regular file");
    }
    if (info.st_size <= 0) {
        ::close(fd);
        return fail(error, "empty file");
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int why = errno;
    // The mapping keeps the file's pages; the descriptor is no longer needed.
    ::close(fd);
    if (p == MAP_FAILED) {
        return fail(error, std::strerror(why));
    }
    // Read ahead now, so that a later first read finds the pages in memory
    // and never waits for the disk. Only advice: its failure changes nothing.
    ::madvise(p, size, MADV_WILLNEED);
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
