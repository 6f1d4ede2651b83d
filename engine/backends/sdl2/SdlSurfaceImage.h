#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

struct Image;
struct PixelRows;

// Copies what SDL drew or decoded into an Image, converted to RGBA. Takes the
// surface: it is freed either way. `what` ("picture", "text") names it in the
// error.
bool imageFromSurface(SDL_Surface* surface, const char* what, Image* out, std::string* error);
// The same into rows of the surface's size.
bool pixelsFromSurface(SDL_Surface* surface, const char* what, const PixelRows& into,
                       std::string* error);

}  // namespace engine
