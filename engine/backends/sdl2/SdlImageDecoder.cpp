#include "engine/backends/sdl2/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "engine/backends/sdl2/PictureHeader.h"
#include "engine/backends/sdl2/PngWriter.h"
#include "engine/backends/sdl2/SdlSurfaceImage.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

bool SdlImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                             std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    if (!data || size == 0 || size > kMaxFileBytes) {
        why = size > kMaxFileBytes ? "picture file too large" : "no picture data";
        return false;
    }
    PictureHeader header;
    if (!PictureHeader::read(data, size, &header, &why)) return false;
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide ||
        header.height > kMaxSide || header.width * header.height > kMaxPixels) {
        why = "picture of " + sizeText(header.width, header.height) +
              " pixels is larger than a picture may be (" + std::to_string(kMaxSide) +
              " on a side, " + std::to_string(kMaxPixels / 1000000) + " million pixels)";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // Decoded as the format the header was read as, never another.
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded =
            header.format == PictureHeader::Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!loaded) {
        why = std::string("not a picture: ") + IMG_GetError();
        return false;
    }
    if (loaded->w != header.width || loaded->h != header.height) {
        why = "picture of " + sizeText(loaded->w, loaded->h) + " pixels, its header says " +
              sizeText(header.width, header.height);
        SDL_FreeSurface(loaded);
        return false;
    }
    return imageFromSurface(loaded, "picture", out, error);
}

bool SdlImageDecoder::writePng(const Image& image, const std::string& path, std::string* error) {
    return PngWriter::writeFile(image, path, error);
}

}  // namespace engine
