/*
 * Turns a string, a font and a size into a texture and draws it as one tinted quad. Changes to the
 * text, font or alignment go through rasterize, which settles the content size and, if the
 * rasterizer could measure without drawing, leaves textPending_ set. drawText then makes the
 * pixels when draw or getTexture first needs them. rasterScale_ keeps the pixels per point that
 * was measured with, so that both steps agree and draw can tell when the frame's scale has
 * changed.
 */
#include "engine/scene/Label.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderView.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize) {
    RefPtr<Label> label = RefPtr<Label>::adopt(new Label());
    // The fields are set directly, as each setter would measure the text again.
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    // Null only on failure: text that measures to nothing still gives a label.
    if (!label->rasterize()) return RefPtr<Label>();
    return label;
}

float Label::framePixelsPerPoint() {
    const RenderView* view = NodeContext::current().renderView;
    const float scale = view ? view->getScaleY() : 1.0f;
    // The result is above zero in every case, so rasterize can divide by it.
    return scale > 0.0f ? scale : 1.0f;
}

TextRequest Label::request(float scale) const {
    TextRequest request;
    request.text = text_;
    request.fontName = fontName_;
    // A font size of 20 at 1.5 pixels per point is asked for at 30 pixels.
    request.sizeInPixels = fontSize_ * scale;
    request.alignment = hAlignment_;
    return request;
}

void Label::reportFailure(const std::string& error) const {
    if (FileUtils::getInstance().isPopupNotify()) {
        Log::print("Label: cannot draw \"%s\" in %s %.1f: %s", text_.c_str(), fontName_.c_str(),
                   fontSize_, error.c_str());
    }
}

void Label::keepImage(Image image, float scale) const {
    // A count of 1 means only this label holds the texture. With other holders, setImage would
    // change their picture too, so they keep the old one.
    if (texture_ && texture_->getReferenceCount() == 1) {
        // Reuse the texture: renderers then update their copy in place.
        texture_->setContentScale(scale);
        texture_->setImage(std::move(image));
    } else {
        texture_ = Texture2D::create(std::move(image), scale);
    }
}

bool Label::rasterize() {
    TextRasterizer* rasterizer = TextRasterizer::shared();
    const float scale = framePixelsPerPoint();
    std::string error;
    Image drawn;
    int width = 0, height = 0;
    bool ok = false;
    if (!rasterizer) {
        error = "no text rasterizer";
    } else {
        ok = rasterizer->measure(request(scale), &width, &height, &drawn, &error);
    }
    // Recorded even when measuring failed; otherwise draw would see another scale and try again on
    // every frame.
    rasterScale_ = scale;
    textPending_ = false;
    markDirty();
    if (!ok) {
        reportFailure(error);
        texture_.reset();
        setContentSize(Size());
        return false;
    }
    // The rasterizer had to draw in order to measure, so its picture is kept and nothing is left
    // pending.
    if (!drawn.isEmpty()) {
        keepImage(std::move(drawn), scale);
        setContentSize(texture_ ? texture_->getContentSize() : Size());
        return true;
    }
    // Text with no extent is no failure; the label is just empty.
    if (width <= 0 || height <= 0) {
        texture_.reset();
        setContentSize(Size());
        return true;
    }
    // The old texture stays until the new text is drawn, so a renderer can
    // update it in place.
    textPending_ = true;
    // 90 pixels at 1.5 are 60 points. Texture2D::getContentSize divides the same way, so drawText
    // finds equal sizes when the pixels come out as measured.
    setContentSize(Size(width / scale, height / scale));
    return true;
}

void Label::drawText() const {
    // Cleared before the attempt, so a failure is reported once and not on each later draw.
    textPending_ = false;
    TextRasterizer* rasterizer = TextRasterizer::shared();
    std::string error;
    Image image;
    if (!rasterizer || !rasterizer->rasterize(request(rasterScale_), &image, &error)) {
        reportFailure(rasterizer ? error : "no text rasterizer");
        // The measured content size is left as it is, so a failure here does not move the layout.
        texture_.reset();
        return;
    }
    if (image.isEmpty()) {
        texture_.reset();
        return;
    }
    const Size measured = getContentSize();
    keepImage(std::move(image), rasterScale_);
    if (texture_ && !(texture_->getContentSize() == measured)) {
        // The text came out at another size than measured: it is laid out
        // as drawn.
        const_cast<Label*>(this)->setContentSize(texture_->getContentSize());
    }
}

const RefPtr<Texture2D>& Label::getTexture() const {
    if (textPending_) drawText();
    return texture_;
}

void Label::setString(const std::string& text) {
    // rasterScale_ is above zero once rasterize has run, so equal text is skipped only after a
    // first measurement.
    if (text == text_ && rasterScale_ > 0.0f) return;
    text_ = text;
    rasterize();
}

void Label::setSystemFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    rasterize();
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    rasterize();
}

void Label::setTextColor(const Color4B& color) {
    // The colour is applied in draw and is not in the pixels, so the text need not be made again.
    textColor_ = color;
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    rasterize();
}

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
    // A frame of another pixel density (a resized window) gets sharp text.
    if (rasterScale_ != framePixelsPerPoint()) rasterize();
    // Comes after the scale check, so even a fully clear label keeps its size up to date.
    if (opacity == 0) return;
    if (textPending_) drawText();
    if (!texture_) return;
    const Color3B& tint = getColor();
    // A factor of 255 leaves the other unchanged; 200 with a tint of 128 gives 25600 / 255, cut to
    // 100.
    const Color4B color(static_cast<uint8_t>(textColor_.r * tint.r / 255),
                        static_cast<uint8_t>(textColor_.g * tint.g / 255),
                        static_cast<uint8_t>(textColor_.b * tint.b / 255),
                        static_cast<uint8_t>(textColor_.a * opacity / 255));
    // The quad takes the texture's own size, so the glyphs are not stretched if the content size
    // differs.
    const Size size = texture_->getContentSize();
    const Rect pixels(0, 0, static_cast<float>(texture_->getPixelsWide()),
                      static_cast<float>(texture_->getPixelsHigh()));
    addQuad(list, texture_.get(), nodeToWorld, Rect(0, 0, size.width, size.height),
            QuadUv::forPixels(*texture_, pixels), color);
}

}  // namespace engine
