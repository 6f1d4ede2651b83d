#include "engine/backends/sdl2/PngWriter.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>

#include "engine/platform/SafeFileWriter.h"

namespace engine {
namespace {

// The image data goes out in IDAT chunks of this size, as libpng's own
// writer cuts them.
constexpr std::size_t kChunkSize = 8192;

// What libpng's callbacks hand back to the encoder: plain data, made and
// freed outside the frame that may jump.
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

const png_byte kIdat[5] = "IDAT";
const png_byte kIend[5] = "IEND";

// Only plain data lives in this frame, as the jump back from an error
// skips destructors. libpng writes the signature, the header, the chunks
// and the end; the zlib stream in between is made beforehand.
bool writeChunks(png_structp png, png_infop info, int width, int height,
                 const unsigned char* stream, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::size_t at = 0; at < size; at += kChunkSize) {
        png_write_chunk(png, kIdat, stream + at, std::min(kChunkSize, size - at));
    }
    png_write_chunk(png, kIend, nullptr, 0);
    return true;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

PngWriter::Rows::Rows(int width, int height)
    : width_(std::max(0, width)),
      height_(width > 0 ? std::max(0, height) : 0),
      size_(static_cast<std::size_t>(height_) * (1 + static_cast<std::size_t>(width_) * 4)),
      bytes_(new unsigned char[size_ ? size_ : 1]) {
    const std::size_t pitch = 1 + static_cast<std::size_t>(width_) * 4;
    for (std::size_t at = 0; at < size_; at += pitch) bytes_[at] = PNG_FILTER_VALUE_NONE;
}

PixelRows PngWriter::Rows::pixels() const {
    return {bytes_.get() + 1, width_, height_, 1 + static_cast<std::size_t>(width_) * 4};
}

bool PngWriter::encode(const Rows& rows, const Sink& sink, std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    if (rows.size() == 0) {
        why = "no pixels to write";
        return false;
    }
    // The whole stream in one call, at the fastest level: libdeflate's is
    // quicker than zlib's and its stream smaller, and it takes the
    // checksum too.
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor) {
        why = "out of memory";
        return false;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    // Only the part the stream fills is ever touched.
    std::unique_ptr<unsigned char[]> stream(new unsigned char[bound]);
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), rows.bytes(), rows.size(), stream.get(), bound);
    compressor.reset();
    if (size == 0) {
        why = "cannot compress the picture";
        return false;
    }
    Encoding encoding{&sink, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, &onError, &onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "out of memory";
        return false;
    }
    png_set_write_fn(png, &encoding, &onWrite, &onFlush);
    const bool ok = writeChunks(png, info, rows.width(), rows.height(), stream.get(), size);
    png_destroy_write_struct(&png, &info);
    if (!ok) why = encoding.error.empty() ? "cannot encode the picture" : encoding.error;
    return ok;
}

bool PngWriter::encode(const Image& image, const Sink& sink, std::string* error) {
    if (image.isEmpty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    Rows rows(image.width, image.height);
    copyPixels(image, rows.pixels());
    return encode(rows, sink, error);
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
