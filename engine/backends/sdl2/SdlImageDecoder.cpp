#include "engine/backends/sdl2/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstdint>
#include <cstring>

#include "engine/backends/libpng/PngHeaderReader.h"
#include "engine/backends/sdl2/JpegHeaderReader.h"
#include "engine/backends/sdl2/PngWriter.h"
#include "engine/backends/sdl2/SdlSurfaceImage.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

enum class Format { Png, Jpeg };

// The format and size from the header alone, within the limits; false with
// the reason otherwise.
bool readHeader(const unsigned char* data, std::size_t size, Format* format, int* width,
                int* height, std::string* error) {
    if (!data || size == 0 || size > PictureLimits::kMaxFileBytes) {
        *error = size > PictureLimits::kMaxFileBytes ? "picture file too large" : "no picture data";
        return false;
    }
    *format = Format::Png;
    auto result = PngHeaderReader::read(data, size, PictureLimits::kMaxSide, width, height, error);
    if (result == ImageDecoder::SizeResult::Unknown) {
        *format = Format::Jpeg;
        result = JpegHeaderReader::read(data, size, width, height, error);
    }
    if (result == ImageDecoder::SizeResult::Unknown) {
        *error = "not a picture: not a PNG or JPEG picture";
        return false;
    }
    if (result == ImageDecoder::SizeResult::NotAPicture) return false;
    *error = PictureLimits::problem(*width, *height);
    return error->empty();
}

// The decoded surface, checked against the header it was read by; null
// with the reason.
SDL_Surface* load(const unsigned char* data, std::size_t size, std::string* why) {
    Format format;
    int width = 0, height = 0;
    if (!readHeader(data, size, &format, &width, &height, why)) return nullptr;
    // SDL2_image's reader takes a short read for a full one and hands
    // libpng whatever the buffer held: a file cut inside a chunk then
    // decodes from garbage, for minutes. So only a PNG whose chunks are all
    // there reaches it.
    if (format == Format::Png &&
        !PngHeaderReader::chunksWhole(data, size, PngHeaderReader::Upto::End)) {
        *why = "not a picture: the PNG file is cut short";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // Decoded as the format the header was read as, never another.
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!loaded) {
        *why = std::string("not a picture: ") + IMG_GetError();
        return nullptr;
    }
    if (loaded->w != width || loaded->h != height) {
        *why = "picture of " + sizeText(loaded->w, loaded->h) + " pixels, its header says " +
               sizeText(width, height);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    return loaded;
}

}  // namespace

bool SdlImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                             std::string* error) {
    std::string ignored;
    SDL_Surface* loaded = load(data, size, error ? error : &ignored);
    return loaded && imageFromSurface(loaded, "picture", out, error);
}

bool SdlImageDecoder::decodeInto(const unsigned char* data, std::size_t size, const PixelRows& into,
                                 std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    SDL_Surface* loaded = load(data, size, &why);
    if (!loaded) return false;
    if (loaded->w != into.width || loaded->h != into.height) {
        why = sizeText(loaded->w, loaded->h) + " pixels where its header says " +
              sizeText(into.width, into.height);
        SDL_FreeSurface(loaded);
        return false;
    }
    return pixelsFromSurface(loaded, "picture", into, error);
}

ImageDecoder::SizeResult SdlImageDecoder::readSize(const unsigned char* data, std::size_t size,
                                                   int* width, int* height, std::string* error) {
    std::string ignored;
    Format format;
    return readHeader(data, size, &format, width, height, error ? error : &ignored)
               ? SizeResult::Known
               : SizeResult::NotAPicture;
}

bool SdlImageDecoder::writePng(const Image& image, const std::string& path, std::string* error) {
    return PngWriter::writeFile(image, path, error);
}

}  // namespace engine
