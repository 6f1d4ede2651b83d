#include "engine/backends/web/WebImageDecoder.h"

#include <climits>
#include <cstring>

#include "engine/render/Image.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

bool WebImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                             std::string* error) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = "no picture data";
        return false;
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // The size first, so a huge picture is refused before its pixels exist.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        if (error) {
            *error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels is out of range";
        }
        return false;
    }
    unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
        return false;
    }
    Image image(w, h);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    *out = std::move(image);
    return true;
}

}  // namespace engine
