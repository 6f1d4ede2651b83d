#include "engine/backends/sdl2/SdlSurfaceImage.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/render/Image.h"

namespace engine {
namespace {

// Rows of an RGBA32 surface, copied as they are.
bool copyRows(SDL_Surface* rgba, const PixelRows& into) {
    if (SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) != 0) return false;
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(into.row(y), src + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return true;
}

// Converts into the given rows what SDL_ConvertSurfaceFormat would convert
// into a surface of its own, then copy: the same blit, one picture-sized
// buffer fewer. Only for a surface without a colour key, which the
// conversion turns into alpha by steps of its own.
bool blitInto(SDL_Surface* surface, const PixelRows& into) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormatFrom(into.data, into.width, into.height, 32,
                                           static_cast<int>(into.pitch), SDL_PIXELFORMAT_RGBA32);
    if (!target) return false;
    // What the conversion does to the source for its blit: a plain copy,
    // nothing modulated or blended.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(surface, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(surface, 255);
    SDL_Rect all{0, 0, surface->w, surface->h};
    const bool ok = SDL_LowerBlit(surface, &all, target, &all) == 0;
    SDL_FreeSurface(target);
    return ok;
}

}  // namespace

bool pixelsFromSurface(SDL_Surface* surface, const char* what, const PixelRows& into,
                       std::string* error) {
    bool ok = false;
    if (SDL_HasColorKey(surface)) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            if (error) *error = std::string("cannot convert ") + what + ": " + SDL_GetError();
            SDL_FreeSurface(surface);
            return false;
        }
        ok = copyRows(rgba, into);
        SDL_FreeSurface(rgba);
    } else if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        ok = copyRows(surface, into);
    } else {
        ok = blitInto(surface, into);
        if (!ok && error) {
            *error = std::string("cannot convert ") + what + ": " + SDL_GetError();
            SDL_FreeSurface(surface);
            return false;
        }
    }
    SDL_FreeSurface(surface);
    if (!ok) {
        if (error) *error = std::string("cannot read ") + what + " pixels: " + SDL_GetError();
        return false;
    }
    return true;
}

bool imageFromSurface(SDL_Surface* surface, const char* what, Image* out, std::string* error) {
    Image image(surface->w, surface->h);
    if (!pixelsFromSurface(surface, what, image.rows(), error)) return false;
    *out = std::move(image);
    return true;
}

}  // namespace engine
