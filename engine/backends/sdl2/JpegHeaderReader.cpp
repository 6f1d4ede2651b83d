/*
 * Checks for the JPEG start bytes, then has libjpeg parse the header from memory. libjpeg reports
 * a fatal error through a callback that must not return, so onError saves the text and jumps back
 * into readHeader, which returns false. The caller's frame owns the decompressor and the error
 * record, so both outlive the jump and are cleaned up in one place.
 */
#include "engine/backends/sdl2/JpegHeaderReader.h"

// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace engine {
namespace {

struct Errors {
    // Must stay the first member: onError casts libjpeg's pointer to this manager back to the
    // whole Errors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}

// Kept free of C++ objects with destructors: libjpeg leaves by longjmp.
bool readHeader(jpeg_decompress_struct* jpeg, Errors* errors, const unsigned char* data,
                std::size_t size) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(jpeg);
    jpeg_mem_src(jpeg, data, static_cast<unsigned long>(size));
    jpeg_read_header(jpeg, TRUE);
    return true;
}

}  // namespace

ImageDecoder::SizeResult JpegHeaderReader::read(const unsigned char* data, std::size_t size,
                                                int* width, int* height, std::string* error) {
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        return ImageDecoder::SizeResult::Unknown;
    }
    jpeg_decompress_struct jpeg;
    // Zeroed so that the size and the destroy call below have defined fields to read even when
    // creation itself fails.
    std::memset(&jpeg, 0, sizeof jpeg);
    Errors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    // Replaces libjpeg's default handler, which ends the process.
    errors.manager.error_exit = &onError;
    errors.manager.emit_message = &onMessage;
    errors.message[0] = '\0';
    const bool ok = readHeader(&jpeg, &errors, data, size);
    const JDIMENSION w = jpeg.image_width, h = jpeg.image_height;
    jpeg_destroy_decompress(&jpeg);
    if (!ok) {
        if (error) *error = std::string("not a picture: ") + errors.message;
        return ImageDecoder::SizeResult::NotAPicture;
    }
    // JPEG sizes are 16-bit: they fit.
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return ImageDecoder::SizeResult::Known;
}

}  // namespace engine
