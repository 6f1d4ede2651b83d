#include "engine/backends/sdl2/PngWriter.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <memory>

#include "engine/platform/SafeFileWriter.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

// The image data goes out in IDAT chunks of this size, as libpng's own
// writer cuts them.
constexpr std::size_t kChunkSize = 8192;

// What libpng's callbacks hand back to the encoder, and the compressor's
// state: plain data, made and freed outside the frame that may jump.
struct Encoding {
    const PngWriter::Sink* sink;
    std::string error;
    z_stream zip{};
    unsigned char chunk[kChunkSize];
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

// Deflates `size` bytes into the chunk buffer, writing out each one that
// fills; with Z_FINISH, to the end of the stream.
void deflateInto(png_structp png, Encoding* e, const unsigned char* data, std::size_t size,
                 int flush) {
    z_stream& zip = e->zip;
    zip.next_in = const_cast<unsigned char*>(data);
    zip.avail_in = static_cast<uInt>(size);
    for (;;) {
        const int result = deflate(&zip, flush);
        if (result == Z_STREAM_ERROR) png_error(png, "cannot compress");
        if (zip.avail_out == 0) {
            png_write_chunk(png, kIdat, e->chunk, kChunkSize);
            zip.next_out = e->chunk;
            zip.avail_out = kChunkSize;
            continue;
        }
        if (flush == Z_FINISH ? result == Z_STREAM_END : zip.avail_in == 0) return;
    }
}

// Only plain data lives in this frame, as the jump back from an error
// skips destructors.
//
// libpng writes the signature, the header and the end; the image data is
// deflated here into the zlib stream libpng would make (the fastest level,
// unfiltered rows, a hash table half zlib's default size) but with its
// checksum taken by libdeflate, ten times quicker than zlib's: the file is
// the same byte for byte.
bool encodeRows(png_structp png, png_infop info, const Image& image, Encoding* e) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    z_stream& zip = e->zip;
    // The zlib header for a 32 KiB window at the fastest level.
    e->chunk[0] = 0x78;
    e->chunk[1] = 0x01;
    zip.next_out = e->chunk + 2;
    zip.avail_out = kChunkSize - 2;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    const unsigned char none = PNG_FILTER_VALUE_NONE;
    uint32_t adler = 1;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.rgba.data() + static_cast<std::size_t>(y) * stride;
        adler = libdeflate_adler32(adler, &none, 1);
        adler = libdeflate_adler32(adler, row, stride);
        deflateInto(png, e, &none, 1, Z_NO_FLUSH);
        deflateInto(png, e, row, stride, Z_NO_FLUSH);
    }
    deflateInto(png, e, nullptr, 0, Z_FINISH);
    // What is left of the stream, and its checksum (most significant byte
    // first), in the last IDAT chunks.
    unsigned char tail[4] = {
        static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
        static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
    std::size_t used = kChunkSize - zip.avail_out;
    for (unsigned char byte : tail) {
        if (used == kChunkSize) {
            png_write_chunk(png, kIdat, e->chunk, used);
            used = 0;
        }
        e->chunk[used++] = byte;
    }
    png_write_chunk(png, kIdat, e->chunk, used);
    png_write_chunk(png, kIend, nullptr, 0);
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
    auto encoding = std::make_unique<Encoding>();
    encoding->sink = &sink;
    // Raw deflate: the zlib header and checksum are written with the data.
    if (deflateInit2(&encoding->zip, Z_BEST_SPEED, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        why = "out of memory";
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, encoding.get(), &onError, &onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        deflateEnd(&encoding->zip);
        why = "out of memory";
        return false;
    }
    png_set_write_fn(png, encoding.get(), &onWrite, &onFlush);
    const bool ok = encodeRows(png, info, image, encoding.get());
    png_destroy_write_struct(&png, &info);
    deflateEnd(&encoding->zip);
    if (!ok) why = encoding->error.empty() ? "cannot encode the picture" : encoding->error;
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
