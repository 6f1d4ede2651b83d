#pragma once

#include "engine/render/TextRasterizer.h"

namespace engine {

// Labels' text through the browser's canvas text, in the fonts the window
// uses (the page loads subsets of them as web fonts before the app starts):
// a font name is read as the window reads it and asked for with its open
// stand-ins, Chinese text with the CJK font first, as fontconfig chooses.
// Lines, their height and alignment follow the window's text as well, so a
// label has the same size in both.
class WebTextRasterizer : public TextRasterizer {
public:
    bool rasterize(const TextRequest& request, Image* out, std::string* error) override;

    // The CSS font families asked for, in order, for a font name.
    static std::string cssFamilies(const std::string& fontName);
};

}  // namespace engine
