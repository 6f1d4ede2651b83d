#include "engine/backends/sdl2/SdlSurfaceImage.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/render/Image.h"

namespace engine {

bool imageFromSurface(SDL_Surface* surface, const char* what, Image* out, std::string* error) {
    // Pixels already in RGBA, with no colour key to turn into alpha, are
    // what the conversion would copy unchanged: they are read as they are.
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(surface)) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
    }
    if (!rgba) {
        if (error) *error = std::string("cannot convert ") + what + ": " + SDL_GetError();
        return false;
    }
    Image image(rgba->w, rgba->h);
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const unsigned char*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.pixel(0, y), src + static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        if (error) *error = std::string("cannot read ") + what + " pixels: " + SDL_GetError();
        return false;
    }
    *out = std::move(image);
    return true;
}

}  // namespace engine
