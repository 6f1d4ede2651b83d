#pragma once

#include <memory>
#include <string>

namespace engine {

struct Image;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// What a label asks to be drawn: UTF-8 text (lines split at '\n'), a font
// name as the screens give it ("Verdana-Bold", "Georgia-Italic", ...) and
// the size in frame pixels.
struct TextRequest {
    std::string text;
    std::string fontName;
    float sizeInPixels = 0.0f;
    TextHAlignment alignment = TextHAlignment::Left;
};

// Turns text into pixels: white glyphs whose coverage is the alpha, so one
// picture serves every text colour. The host hands one in; the engine has
// no font code of its own.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // False with a reason when no font can be used for the text.
    virtual bool rasterize(const TextRequest& request, Image* out, std::string* error) = 0;
    // The size in pixels rasterize will give, so a label can be laid out
    // before (or without) its text being drawn. A rasterizer that cannot
    // tell without drawing draws the text into *drawn, for the caller to
    // keep; one that can leaves *drawn empty. The default draws.
    virtual bool measure(const TextRequest& request, int* width, int* height, Image* drawn,
                         std::string* error);

    // The host's rasterizer for every label, kept by the live engine
    // context; nullptr until one is set.
    static void setShared(std::unique_ptr<TextRasterizer> rasterizer);
    static TextRasterizer* shared();
    // Where the engine context keeps it (nullptr when the context goes).
    static void setSharedSlot(std::unique_ptr<TextRasterizer>* slot);
};

}  // namespace engine
