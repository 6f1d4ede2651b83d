#pragma once

#include <memory>
#include <string>

namespace engine {

class ImageDecoder;
class TextRasterizer;

// The shared object that holds the drawing backends (SDL2's renderer,
// SDL2_image, SDL2_ttf with fontconfig) and the host code that draws, opened
// with dlopen the first time something is drawn. They stand on some sixty
// libraries (X11, Wayland, PulseAudio, freetype, harfbuzz, ...), which a
// host that only prints, speaks or writes WAV files then never loads.
// It lies beside the library that holds this class; a host may name another.
class DrawingModule {
public:
    static constexpr const char* kFileName = "libvocalino-drawing.so";

    // Opens the module once (later calls report the first outcome); false
    // with the reason, naming the file.
    static bool load(std::string* error);
    static bool isLoaded();
    // A function the module exports; null when it cannot be had.
    static void* find(const char* name, std::string* error);

    // Off for a host that shows no frame (keys, speak, term): nothing opens
    // the module then, pictures are never decoded and text is not measured
    // (labels keep no size). On by default.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // The module's picture decoder and text rasterizer, made on each call.
    static std::unique_ptr<ImageDecoder> makeImageDecoder(std::string* error);
    static std::unique_ptr<TextRasterizer> makeTextRasterizer(std::string* error);

    // For a host that draws only into memory (screenshot): SDL2 built
    // without displays and sound, offscreen/libSDL2-2.0.so.0 beside the
    // module, is opened first when it is there, so that the module and the
    // libraries under it bind to it instead of the system's SDL2 and the
    // fifty display and sound libraries that one stands on. Off by default;
    // set before the module is opened.
    static void setOffscreenOnly(bool offscreenOnly);

    // The file to open: the module beside this library, unless set.
    static void setPath(const std::string& path);
    static std::string getPath();
};

}  // namespace engine
