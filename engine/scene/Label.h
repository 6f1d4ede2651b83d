#pragma once

#include <string>

#include "engine/base/Color4B.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// Text in a system font. The text is drawn by the host's rasterizer at the
// font size times the frame's pixels per point, so it stays sharp, and is
// kept until the text, the font or that size changes. The content size is
// the drawn text's size in points; anchored at its centre.
class Label : public Node {
public:
    // Null (and one line when the file notice is on) when no rasterizer is
    // installed or no font can draw the text.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize);

    const char* getClassName() const override { return "Label"; }

    // New text; font, colour, alignment and the node's geometry stay.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return fontSize_; }

    // The text's own colour, tinted by the node's colour and opacity.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    // How lines of several-line text line up with each other.
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    // Kept for the screens; without fixed dimensions the box is the text.
    void setVerticalAlignment(TextVAlignment alignment) { vAlignment_ = alignment; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // The drawn text (null for an empty string or when drawing failed).
    const RefPtr<Texture2D>& getTexture() const { return texture_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    Label();
    // Draws the text again; false with the reason logged when it cannot.
    bool rasterize();
    static float framePixelsPerPoint();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Color4B textColor_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    RefPtr<Texture2D> texture_;
    float rasterScale_ = 0.0f;  // pixels per point the texture was drawn at
};

}  // namespace engine
