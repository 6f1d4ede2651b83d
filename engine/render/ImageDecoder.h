#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct Image;
struct PixelRows;

// Turns the bytes of a picture file into pixels. The host hands one to the
// texture cache; the engine itself reads no picture format.
class ImageDecoder {
public:
    enum class SizeResult {
        Known,       // *width and *height hold the picture's size
        Unknown,     // this decoder cannot tell without decoding: decode it now
        NotAPicture  // the reason is in *error
    };

    virtual ~ImageDecoder() = default;
    // False with a reason in *error when the bytes are no picture it reads.
    virtual bool decode(const unsigned char* data, std::size_t size, Image* out,
                        std::string* error) = 0;
    // Decodes straight into rows of the size the header gave (`into`), so
    // a renderer's own copy is the only one. False with a reason, the rows
    // then half written, when the bytes are no picture or not of that size.
    // This one decodes an Image and copies it; a decoder may do better.
    virtual bool decodeInto(const unsigned char* data, std::size_t size, const PixelRows& into,
                            std::string* error);
    // The size in pixels from the file's header, without its pixels, so a
    // picture can be laid out before (or without) being decoded. Bytes whose
    // header reads well may still fail to decode later.
    virtual SizeResult readSize(const unsigned char* data, std::size_t size, int* width,
                                int* height, std::string* error) {
        (void)data;
        (void)size;
        (void)width;
        (void)height;
        (void)error;
        return SizeResult::Unknown;
    }
    // A file larger than this is refused before it is read.
    virtual std::size_t maxFileSize() const { return static_cast<std::size_t>(-1); }
};

}  // namespace engine
