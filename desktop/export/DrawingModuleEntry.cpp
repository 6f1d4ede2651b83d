// What the drawing module (libvocalino-drawing.so) offers the program that
// opens it: its picture decoder and text rasterizer, and the two commands
// that draw. Plain C names, so dlsym finds them.
#include "desktop/ScreenshotCommand.h"
#include "desktop/WindowCommand.h"
#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"

#include <string>
#include <vector>

extern "C" {

__attribute__((visibility("default"))) engine::ImageDecoder* vocalino_drawing_image_decoder() {
    return new engine::SdlImageDecoder();
}

__attribute__((visibility("default"))) engine::TextRasterizer* vocalino_drawing_text_rasterizer() {
    return new engine::FontconfigTextRasterizer();
}

__attribute__((visibility("default"))) int vocalino_drawing_window(
    const std::vector<std::string>* args) {
    return vocalino::WindowCommand::run(*args);
}

__attribute__((visibility("default"))) int vocalino_drawing_screenshot(
    const std::vector<std::string>* args) {
    return vocalino::ScreenshotCommand::run(*args);
}

}  // extern "C"
