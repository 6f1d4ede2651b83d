#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// A whole file mapped read-only into memory. Its pages come from the page
// cache when they are first read, so a file that is mostly never read costs
// the process nothing, and nothing is copied. Unmapped when the object goes.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // How the mapping will be read: all of it soon (a clip), so the kernel
    // reads it ahead at once, or a few parts of it (a font file, of which
    // a text needs some tables and glyphs), read when first touched.
    enum class Reads { All, Some };

    // Maps the file at `path` (a full path). False, with the reason in
    // *error and nothing mapped, when it cannot be opened, is not a regular
    // file, is empty, or the file system cannot map it. A file mapped
    // before is released first.
    bool open(const std::string& path, std::string* error, Reads reads = Reads::All);
    // What open would map, without mapping it: the file's size and its
    // first `max` bytes (all of a shorter file). False, with the reason,
    // where open would fail or the bytes cannot be read.
    static bool readHead(const std::string& path, std::size_t max, std::vector<unsigned char>* head,
                         std::size_t* size, std::string* error);
    void close();
    // Lets go of the pages the process has read so far: they leave its
    // resident set but stay in the page cache, and come back, without disk
    // reads, when read again. Reading a header also brings in the pages
    // around it, a whole short file.
    void releasePages() const;

    bool isOpen() const { return data_ != nullptr; }
    const unsigned char* getData() const { return data_; }
    std::size_t getSize() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
