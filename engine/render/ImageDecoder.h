#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct Image;

// Turns the bytes of a picture file into pixels. The host hands one to the
// texture cache; the engine itself reads no picture format.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // False with a reason in *error when the bytes are no picture it reads.
    virtual bool decode(const unsigned char* data, std::size_t size, Image* out,
                        std::string* error) = 0;
    // A file larger than this is refused before it is read.
    virtual std::size_t maxFileSize() const { return static_cast<std::size_t>(-1); }
};

}  // namespace engine
