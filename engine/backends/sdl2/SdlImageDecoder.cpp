#include "engine/backends/sdl2/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "engine/backends/libpng/PngHeaderReader.h"
#include "engine/backends/sdl2/SdlSurfaceImage.h"
#include "engine/render/Image.h"

namespace engine {

bool SdlImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                             std::string* error) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        if (error) *error = "no picture data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = std::string("not a picture: ") + IMG_GetError();
        return false;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
        if (error) {
            *error = "picture of " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) +
                     " pixels is out of range";
        }
        SDL_FreeSurface(loaded);
        return false;
    }
    return imageFromSurface(loaded, "picture", out, error);
}

ImageDecoder::SizeResult SdlImageDecoder::readSize(const unsigned char* data, std::size_t size,
                                                   int* width, int* height, std::string* error) {
    return PngHeaderReader::read(data, size, kMaxSide, width, height, error);
}

bool SdlImageDecoder::writePng(const Image& image, const std::string& path, std::string* error) {
    if (image.isEmpty()) {
        if (error) *error = "no pixels to write";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
