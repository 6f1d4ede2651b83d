#include "engine/backends/sdl2/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "engine/platform/SafeFileWriter.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

// What libpng's callbacks hand back to the encoder.
struct Encoding {
    const PngWriter::Sink* sink;
    std::string error;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
    if (encoding->error.empty()) encoding->error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
    if (!(*encoding->sink)(data, size, &encoding->error)) png_error(png, "write failed");
}

void onFlush(png_structp) {}

// Only plain data lives in this frame, as the jump back from an error
// skips destructors.
bool encodeRows(png_structp png, png_infop info, const Image& image, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The fastest deflate, unfiltered: a screen's flat colours repeat
    // whole runs of bytes, which deflate finds without filtering (smaller
    // and quicker than any filter, measured on our screens).
    png_set_compression_level(png, Z_BEST_SPEED);
    // A hash table half zlib's default size stays in the cache: 8 % quicker
    // on our screens, for the same size of file.
    png_set_compression_mem_level(png, 7);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool PngWriter::encode(const Image& image, const Sink& sink, std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    if (image.isEmpty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        why = "no pixels to write";
        return false;
    }
    Encoding encoding{&sink, std::string()};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, &onError, &onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "out of memory";
        return false;
    }
    png_set_write_fn(png, &encoding, &onWrite, &onFlush);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng only reads the rows it is given to write.
        rows[y] = const_cast<png_bytep>(image.rgba.data() + y * stride);
    }
    const bool ok = encodeRows(png, info, image, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) why = encoding.error.empty() ? "cannot encode the picture" : encoding.error;
    return ok;
}

bool PngWriter::writeFile(const Image& image, const std::string& path, std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    SafeFileWriter file;
    const bool ok = file.open(path, SafeFileWriter::Options(), &why) &&
                    encode(
                        image,
                        [&file](const void* data, std::size_t size, std::string* e) {
                            return file.write(data, size, e);
                        },
                        &why) &&
                    file.commit(&why);
    if (!ok) why = "cannot write " + path + ": " + why;
    return ok;
}

}  // namespace engine
