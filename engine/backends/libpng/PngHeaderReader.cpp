/*
 * Finds the width and height of a PNG held in memory without decoding its pixels. The signature is
 * checked first, then the chunk lengths are walked up to the image data, and only then does libpng
 * parse the header, fetching bytes and reporting errors through the callbacks here. Data without
 * the signature gives Unknown, while a PNG that is cut short, broken or out of range gives
 * NotAPicture with a reason.
 */
#include "engine/backends/libpng/PngHeaderReader.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {

struct Source {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the size, so the subtraction cannot wrap.
    if (count > source->size - source->at) png_error(png, "file ends in the header");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void keepMessage(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "broken header";
    // libpng requires that an error handler does not return; this lands at the setjmp in readInfo.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng leaves by longjmp.
bool readInfo(Source* source, png_uint_32* width, png_uint_32* height, std::string* error) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, error, keepMessage, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    bool ok = false;
    // An error in the calls below comes back here with a non-zero value, so ok stays false and
    // both paths reach the one destroy call.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, source, readBytes);
        png_read_info(png, info);
        *width = png_get_image_width(png, info);
        *height = png_get_image_height(png, info);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

ImageDecoder::SizeResult PngHeaderReader::read(const unsigned char* data, std::size_t size,
                                               int maxSide, int* width, int* height,
                                               std::string* error) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return ImageDecoder::SizeResult::Unknown;
    Source source{data, size, 0};
    png_uint_32 w = 0, h = 0;
    std::string why;
    if (!chunksWhole(data, size, Upto::ImageData)) {
        if (error) *error = "not a picture: the file ends inside a chunk";
        return ImageDecoder::SizeResult::NotAPicture;
    }
    if (!readInfo(&source, &w, &h, &why)) {
        if (error) *error = "not a picture: " + (why.empty() ? std::string("broken header") : why);
        return ImageDecoder::SizeResult::NotAPicture;
    }
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(maxSide) ||
        h > static_cast<png_uint_32>(maxSide)) {
        if (error) {
            *error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels is out of range";
        }
        return ImageDecoder::SizeResult::NotAPicture;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return ImageDecoder::SizeResult::Known;
}

// Walks from chunk to chunk by their lengths; each takes 12 bytes (length, type, checksum) besides
// its data. A first chunk with 13 bytes of data starts at 8, so the next is at 33. Running out of
// bytes before the wanted end gives false.
bool PngHeaderReader::chunksWhole(const unsigned char* data, std::size_t size, Upto upto) {
    std::size_t at = 8;  // after the signature
    while (size >= at && size - at >= 8) {
        const std::size_t length = png_get_uint_32(data + at);
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        // The header is complete once image data begins, so this chunk may itself be cut short.
        if (upto == Upto::ImageData && std::memcmp(type, "IDAT", 4) == 0) return true;
        // Compared by subtraction, since adding a huge declared length to the position could wrap.
        if (size - at < 12 || length > size - at - 12) return false;
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
    }
    return false;
}

}  // namespace engine
