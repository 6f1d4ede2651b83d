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
// the drawn text's size in points; anchored at its centre. A new text is
// measured at once and drawn only when a frame shows it (or its texture is
// asked for), so a text replaced before it is seen costs no drawing.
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

    // The drawn text (null for an empty string or when drawing failed),
    // drawn now if it is not yet.
    const RefPtr<Texture2D>& getTexture() const;

    void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    Label();
    // Measures the text again (and draws it when the rasterizer must draw to
    // measure); false with the reason logged when it cannot.
    bool rasterize();
    // Draws the measured text into the texture.
    void drawText() const;
    TextRequest request(float scale) const;
    void keepImage(Image image, float scale) const;
    void reportFailure(const std::string& error) const;
    static float framePixelsPerPoint();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Color4B textColor_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    // Made on first use after a change of text: see drawText.
    mutable RefPtr<Texture2D> texture_;
    mutable bool textPending_ = false;  // measured, not drawn yet
    float rasterScale_ = 0.0f;          // pixels per point the text was measured at
};

}  // namespace engine
