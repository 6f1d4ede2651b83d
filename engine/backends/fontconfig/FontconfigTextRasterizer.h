#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/TextRasterizer.h"

// SDL2_ttf's font, named as its header names it.
typedef struct _TTF_Font TTF_Font;  // NOLINT(modernize-use-using,bugprone-reserved-identifier)

namespace engine {

struct FontName;

// Labels' text through fontconfig and SDL2_ttf. A font name as the screens
// give it ("Verdana-Bold", "TrebuchetMS", "Georgia-BoldItalic") is parsed
// into a family and a style and matched to the best installed font that
// covers every character of the text, so Chinese text gets a CJK font.
// Families a Debian machine lacks are asked for together with open fonts
// that stand in for them well.
class FontconfigTextRasterizer : public TextRasterizer {
public:
    struct FontChoice {
        std::string file;
        int index = 0;  // the face within a collection file
        std::string family;
        bool bold = false;
        bool italic = false;
    };

    FontconfigTextRasterizer();
    ~FontconfigTextRasterizer() override;
    FontconfigTextRasterizer(const FontconfigTextRasterizer&) = delete;
    FontconfigTextRasterizer& operator=(const FontconfigTextRasterizer&) = delete;

    // The font the text will be drawn with; false when no font is installed.
    bool chooseFont(const std::string& fontName, const std::string& text, FontChoice* out,
                    std::string* error);

    bool rasterize(const TextRequest& request, Image* out, std::string* error) override;
    // One line is measured by SDL2_ttf without drawing it; text of several
    // lines is drawn to be measured.
    bool measure(const TextRequest& request, int* width, int* height, Image* drawn,
                 std::string* error) override;

private:
    struct Candidates;
    // Fontconfig's configuration and the fonts SDL2_ttf has open.
    struct Libraries;
    Libraries& libraries();
    const Candidates* candidatesFor(const FontName& name, bool chinese, std::string* error);
    // The open font for the request, styled as it asks; null with a reason.
    TTF_Font* fontFor(const TextRequest& request, std::string* error);

    std::unique_ptr<Libraries> libraries_;
    // Declared after the libraries, so it goes first.
    std::map<std::tuple<std::string, bool, bool, bool>, std::unique_ptr<Candidates>> candidates_;
    // Said once: without a font no text shows, and every label would say it.
    bool noFontReported_ = false;
    void reportNoFont(const std::string& why);
};

}  // namespace engine
