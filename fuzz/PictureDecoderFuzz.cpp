// Feeds arbitrary bytes to the picture readers as the texture cache drives
// them: the size from the header first (with the limits in front), then the
// pixels through SDL2_image. Whatever is accepted must decode to the size
// its header gave and stay within the limits; nothing may crash, read out of
// bounds or allocate what a picture within the limits does not need; and
// what decodes into an image decodes the same into a renderer's rows.
#include "engine/backends/libpng/PictureLimits.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/render/Image.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end is an address error.
    const std::vector<unsigned char> bytes(data, data + size);
    engine::SdlImageDecoder decoder;
    int width = 0, height = 0;
    std::string error;
    const auto header = decoder.readSize(bytes.data(), bytes.size(), &width, &height, &error);
    if (header == engine::ImageDecoder::SizeResult::Known) {
        FUZZ_CHECK(engine::PictureLimits::problem(width, height).empty());
    } else {
        FUZZ_CHECK(!error.empty());  // a refusal always says why
    }

    engine::Image image;
    error.clear();
    if (!decoder.decode(bytes.data(), bytes.size(), &image, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Only what the header accepted decodes, and to exactly its size.
    FUZZ_CHECK(header == engine::ImageDecoder::SizeResult::Known);
    FUZZ_CHECK(image.width == width && image.height == height);
    FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(width) * height * 4);

    // Decoded straight into a renderer's rows (wider than the picture, in a
    // buffer of exactly their size): the same pixels, nothing past them.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t pitch = rowBytes + 4;
    std::vector<uint8_t> rows(pitch * static_cast<std::size_t>(height), 0xA5);
    error.clear();
    FUZZ_CHECK(decoder.decodeInto(bytes.data(), bytes.size(),
                                  engine::PixelRows{rows.data(), width, height, pitch}, &error));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<std::size_t>(y) * pitch;
        FUZZ_CHECK(std::equal(row, row + rowBytes, image.pixel(0, y)));
        for (std::size_t x = rowBytes; x < pitch; ++x) FUZZ_CHECK(row[x] == 0xA5);
    }
    return 0;
}
