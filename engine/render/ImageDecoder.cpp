/*
 * The fallback way to decode into somebody else's rows: decode a whole Image, compare its size
 * with the rows, then copy it across.
 */
#include "engine/render/ImageDecoder.h"

#include <string>

#include "engine/render/Image.h"

namespace engine {

bool ImageDecoder::decodeInto(const unsigned char* data, std::size_t size, const PixelRows& into,
                              std::string* error) {
    Image image;
    std::string ignored;
    std::string& why = error ? *error : ignored;
    if (!decode(data, size, &image, &why)) return false;
    // Must come before the copy: copyPixels goes by the target's size and would read past a
    // smaller image.
    if (image.width != into.width || image.height != into.height ||
        image.rgba.size() != static_cast<std::size_t>(into.width) * into.height * 4) {
        why = std::to_string(image.width) + "x" + std::to_string(image.height) +
              " pixels where its header says " + std::to_string(into.width) + "x" +
              std::to_string(into.height);
        return false;
    }
    copyPixels(image, into);
    return true;
}

}  // namespace engine
