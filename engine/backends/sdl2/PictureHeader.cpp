/*
 * Tells PNG from JPEG by the leading bytes and hands the data to the matching library's header
 * parser. Each parser runs in a small function holding the setjmp, while its caller creates and
 * destroys the library's state, so cleanup happens once whether the parse succeeds or jumps out.
 * The error text lives in a plain struct in the caller's frame and becomes a std::string after the
 * jump is over.
 */
#include "engine/backends/sdl2/PictureHeader.h"

// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace engine {
namespace {

bool isPng(const unsigned char* data, std::size_t size) {
    // The size test comes first, so the eight signature bytes are there to compare; png_sig_cmp
    // gives 0 for a match.
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool isJpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// PNG -------------------------------------------------------------------

struct PngInput {
    // Borrowed from the caller and never freed here; the read position `at` stays at or below
    // `size`.
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    char error[200];
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    // Copied because the message may not outlive the jump; longer text is cut to 199 characters
    // and a terminator.
    std::snprintf(in->error, sizeof in->error, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void onPngRead(png_structp png, png_bytep out, png_size_t size) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to `at`, which could overflow. With 20 bytes
    // and `at` at 16, a request for 8 exceeds the 4 left, and png_error does not return, so the
    // copy is not reached.
    if (size > in->size - in->at) png_error(png, "the file ends inside its header");
    std::memcpy(out, in->data + in->at, size);
    in->at += size;
}

// Plain data only in this frame: the jump back from an error skips
// destructors.
bool readPngInfo(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    // Must be set before the other libpng calls here, since onPngError jumps to this point; the
    // second return, with a nonzero value, ends in false.
    if (setjmp(png_jmpbuf(png))) return false;
    // The size is judged by the caller, not by libpng's own ceiling.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    // Reads the chunks before the first image data, so no pixel is decompressed.
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

bool readPng(const unsigned char* data, std::size_t size, PictureHeader* out, std::string* error) {
    PngInput in{data, size, 0, ""};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, &onPngError, &onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Reached with png null or only info missing; the destroy call accepts both and frees
        // whatever was made.
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &in, &onPngRead);
    png_uint_32 width = 0, height = 0;
    const bool ok = readPngInfo(png, info, &width, &height);
    // The error text is in `in`, not in libpng's state, so it can still be read after this.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        *error = std::string("broken PNG header: ") + in.error;
        return false;
    }
    out->format = PictureHeader::Format::Png;
    out->width = width;
    out->height = height;
    return true;
}

// JPEG ------------------------------------------------------------------

struct JpegErrors {
    // First member, as onJpegError turns libjpeg's manager pointer into a JpegErrors pointer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->error);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}

bool readJpegHeader(jpeg_decompress_struct* jpeg, JpegErrors* errors, const unsigned char* data,
                    std::size_t size) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(jpeg);
    jpeg_mem_src(jpeg, data, static_cast<unsigned long>(size));
    jpeg_read_header(jpeg, TRUE);
    return true;
}

bool readJpeg(const unsigned char* data, std::size_t size, PictureHeader* out, std::string* error) {
    jpeg_decompress_struct jpeg;
    std::memset(&jpeg, 0, sizeof jpeg);
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &onJpegError;
    errors.manager.emit_message = &onJpegMessage;
    errors.error[0] = '\0';
    const bool ok = readJpegHeader(&jpeg, &errors, data, size);
    // Copied out before the destroy call; *out is written only on success, so a failed read leaves
    // it as it was.
    const long long width = jpeg.image_width, height = jpeg.image_height;
    jpeg_destroy_decompress(&jpeg);
    if (!ok) {
        *error = std::string("broken JPEG header: ") + errors.error;
        return false;
    }
    out->format = PictureHeader::Format::Jpeg;
    out->width = width;
    out->height = height;
    return true;
}

}  // namespace

bool PictureHeader::read(const unsigned char* data, std::size_t size, PictureHeader* out,
                         std::string* error) {
    std::string ignored;
    // Gives the readers a string to write to even when the caller passed null for error.
    std::string& why = error ? *error : ignored;
    if (!data || !out) {
        why = "no picture data";
        return false;
    }
    if (isPng(data, size)) return readPng(data, size, out, &why);
    if (isJpeg(data, size)) return readJpeg(data, size, out, &why);
    why = "not a PNG or JPEG picture";
    return false;
}

}  // namespace engine
