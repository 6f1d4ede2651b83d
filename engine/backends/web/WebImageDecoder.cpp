/*
 * Turns PNG or JPEG bytes in memory into an RGBA Image, using stb_image, whose implementation is
 * compiled in here. decode goes through readSize first, so the checks on the pointer, the file
 * size and the dimensions sit in one place and both methods refuse the same input. A failure is
 * told by the return value, with a reason in *error unless that is null.
 */
#include "engine/backends/web/WebImageDecoder.h"

#include <cstring>

#include "engine/render/Image.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

ImageDecoder::SizeResult WebImageDecoder::readSize(const unsigned char* data, std::size_t size,
                                                   int* width, int* height, std::string* error) {
    if (!data || size == 0 || size > maxFileSize()) {
        if (error) *error = size == 0 ? "no picture data" : "file too large for a picture";
        return SizeResult::NotAPicture;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
        return SizeResult::NotAPicture;
    }
    const std::string problem = PictureLimits::problem(w, h);
    if (!problem.empty()) {
        if (error) *error = problem;
        return SizeResult::NotAPicture;
    }
    *width = w;
    *height = h;
    return SizeResult::Known;
}

bool WebImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                             std::string* error) {
    int w = 0, h = 0;
    // The size first, so a huge picture is refused before its pixels exist.
    if (readSize(data, size, &w, &h, error) != SizeResult::Known) return false;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so grey and RGB pictures arrive in the
    // same layout; channels only receives the file's own count.
    unsigned char* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
        return false;
    }
    Image image(w, h);
    // The length comes from the Image, so its buffer must not exceed the w * h * 4 bytes stb_image
    // returned: 24 for a 2x3 picture.
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    *out = std::move(image);
    return true;
}

}  // namespace engine
