#include "engine/backends/web/WebTextRasterizer.h"

#include <cstdlib>
#include <cstring>

#include "engine/render/FontName.h"
#include "engine/render/Image.h"

extern "C" {
// web_backends.js: draws the text and hands back malloc'd RGBA pixels (null
// when the browser cannot), their size in *width and *height. An empty text
// gives no pixels and a width of 0.
unsigned char* vocalino_text_draw(const char* text, const char* families, int bold, int italic,
                                  int pixels, int alignment, int* width, int* height);
}

namespace engine {

std::string WebTextRasterizer::cssFamilies(const std::string& fontName) {
    const FontName name = FontName::parse(fontName);
    std::string out;
    auto add = [&out](const std::string& family) {
        if (family.empty()) return;
        if (!out.empty()) out += ", ";
        out += "\"" + family + "\"";
    };
    add(name.family);
    for (const std::string& standIn : FontName::standInsFor(name.family)) add(standIn);
    // What the window's fontconfig falls back to for a family it has no
    // stand-in for.
    add("DejaVu Sans");
    return out;
}

bool WebTextRasterizer::rasterize(const TextRequest& request, Image* out, std::string* error) {
    if (!(request.sizeInPixels > 0.0f) || request.sizeInPixels > 2048.0f) {
        if (error) *error = "font size out of range";
        return false;
    }
    const FontName name = FontName::parse(request.fontName);
    const int pixels = std::max(1, static_cast<int>(request.sizeInPixels + 0.5f));
    const int alignment = request.alignment == TextHAlignment::Center  ? 1
                          : request.alignment == TextHAlignment::Right ? 2
                                                                       : 0;
    int width = 0, height = 0;
    unsigned char* rgba = vocalino_text_draw(
        request.text.c_str(), cssFamilies(request.fontName).c_str(), name.bold ? 1 : 0,
        name.italic ? 1 : 0, pixels, alignment, &width, &height);
    if (request.text.empty() || width <= 0 || height <= 0) {
        std::free(rgba);
        // No glyphs, but a line's height, as an empty label still has.
        *out = Image();
        return true;
    }
    if (!rgba) {
        if (error) *error = "the browser cannot draw text";
        return false;
    }
    Image image(width, height);
    std::memcpy(image.rgba.data(), rgba, image.rgba.size());
    std::free(rgba);
    *out = std::move(image);
    return true;
}

}  // namespace engine
