#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"

#include "engine/render/FontName.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using engine::FontconfigTextRasterizer;

TEST(FontconfigTextRasterizerTest, FontNamesSplitIntoFamilyAndStyle) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
    } cases[] = {
        {"Verdana-Bold", "Verdana", true, false},
        {"TrebuchetMS", "Trebuchet MS", false, false},
        {"Georgia-Italic", "Georgia", false, true},
        {"Georgia-BoldItalic", "Georgia", true, true},
        {"Verdana", "Verdana", false, false},
        {"Trebuchet MS", "Trebuchet MS", false, false},
        {"TimesNewRomanPSMT", "Times New Roman", false, false},
        {"Arial-BoldMT", "Arial", true, false},
        {"Helvetica-Oblique", "Helvetica", false, true},
        // A dash that starts no style belongs to the family.
        {"Noto-Sans", "Noto-Sans", false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = engine::FontName::parse(c.name);
        EXPECT_EQ(n.family, c.family);
        EXPECT_EQ(n.bold, c.bold);
        EXPECT_EQ(n.italic, c.italic);
    }
}

// The set-up installs DejaVu, Open Sans and Noto CJK: the stand-ins
// must be what a Debian machine without the named families chooses.
TEST(FontconfigTextRasterizerTest, LatinAndChineseTextGetFontsThatCoverThem) {
    FontconfigTextRasterizer fonts;
    struct Case {
        const char* fontName;
        const char* text;
        const char* family;  // a part of the chosen family's name
        bool bold;
        bool italic;
    } cases[] = {
        {"Verdana-Bold", "123,456.78", "DejaVu Sans", true, false},
        {"Verdana", "ERROR", "DejaVu Sans", false, false},
        {"TrebuchetMS", "Settings", "Open Sans", false, false},
        {"Georgia-Italic", "About", "DejaVu Serif", false, true},
        {"Georgia-BoldItalic", "Credits", "DejaVu Serif", true, true},
        {"Verdana", "设置", "CJK", false, false},
        {"Georgia-Italic", "关于 Vocalino", "CJK", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fontName) + " " + c.text);
        FontconfigTextRasterizer::FontChoice choice;
        std::string error;
        ASSERT_TRUE(fonts.chooseFont(c.fontName, c.text, &choice, &error)) << error;
        EXPECT_NE(choice.family.find(c.family), std::string::npos) << choice.family;
        if (std::string(c.family) != "CJK") {
            EXPECT_EQ(choice.bold, c.bold) << choice.file;
            EXPECT_EQ(choice.italic, c.italic) << choice.file;
        }
    }
}

TEST(FontconfigTextRasterizerTest, TextIsWhiteCoverageSizedByPixels) {
    FontconfigTextRasterizer fonts;
    engine::TextRequest request;
    request.text = "8";
    request.fontName = "Verdana";
    request.sizeInPixels = 20;
    engine::Image small, large;
    std::string error;
    ASSERT_TRUE(fonts.rasterize(request, &small, &error)) << error;
    request.sizeInPixels = 40;
    ASSERT_TRUE(fonts.rasterize(request, &large, &error)) << error;
    EXPECT_NEAR(large.height, 2 * small.height, 2);
    int covered = 0;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            const uint8_t* p = small.pixel(x, y);
            if (p[3] > 0) {
                ++covered;
                EXPECT_EQ(p[0], 255);
            }
        }
    }
    EXPECT_GT(covered, 10);

    // Two lines are one picture, taller than one line.
    request.text = "8\n8";
    request.sizeInPixels = 20;
    engine::Image twoLines;
    ASSERT_TRUE(fonts.rasterize(request, &twoLines, &error)) << error;
    EXPECT_GT(twoLines.height, small.height * 3 / 2);

    // Chinese text is drawn, not boxes of missing glyphs: more ink than a
    // single replacement box would give.
    request.text = "计算器";
    engine::Image chinese;
    ASSERT_TRUE(fonts.rasterize(request, &chinese, &error)) << error;
    EXPECT_GT(chinese.width, 2 * small.width);

    request.sizeInPixels = 0;
    EXPECT_FALSE(fonts.rasterize(request, &chinese, &error));
    EXPECT_EQ(error, "font size out of range");
}

// The lines of this process's memory map that map `file`.
int mappingsOf(const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= file.size() &&
            line.compare(line.size() - file.size(), file.size(), file) == 0) {
            ++count;
        }
    }
    return count;
}

// A font file is read from one mapping for every size drawn from it, and
// let go with the rasterizer.
TEST(FontconfigTextRasterizerTest, AFontFileIsMappedOnceForAllItsSizes) {
    auto fonts = std::make_unique<FontconfigTextRasterizer>();
    FontconfigTextRasterizer::FontChoice choice;
    std::string error;
    ASSERT_TRUE(fonts->chooseFont("TrebuchetMS", "8", &choice, &error)) << error;
    EXPECT_EQ(mappingsOf(choice.file), 0);
    engine::TextRequest request;
    request.text = "8";
    request.fontName = "TrebuchetMS";
    for (float size : {12.0f, 20.0f, 64.0f, 20.0f}) {
        request.sizeInPixels = size;
        engine::Image image;
        ASSERT_TRUE(fonts->rasterize(request, &image, &error)) << error;
        EXPECT_FALSE(image.isEmpty());
    }
    EXPECT_EQ(mappingsOf(choice.file), 1) << choice.file;
    fonts.reset();
    EXPECT_EQ(mappingsOf(choice.file), 0) << choice.file;
}

TEST(FontconfigTextRasterizerTest, ARasterizerOutlivesOneMadeBeforeIt) {
    // The host may replace its rasterizer: the old one going must not stop
    // the font library under the new one.
    auto first = std::make_unique<FontconfigTextRasterizer>();
    FontconfigTextRasterizer second;
    first.reset();
    engine::TextRequest request;
    request.text = "7";
    request.fontName = "Verdana";
    request.sizeInPixels = 12;
    engine::Image image;
    std::string error;
    EXPECT_TRUE(second.rasterize(request, &image, &error)) << error;
    EXPECT_FALSE(image.isEmpty());
}

// A label is laid out from the measured size and drawn later: the measure
// must be the size the text is drawn at, for every font the screens use,
// styles SDL2_ttf adds, both scripts and the texts the display shows.
TEST(FontconfigTextRasterizerTest, MeasuredSizeIsTheDrawnSize) {
    FontconfigTextRasterizer fonts;
    const char* const fontNames[] = {"TrebuchetMS",        "Verdana-Bold", "Georgia-Italic",
                                     "Georgia-BoldItalic", "Helvetica",    "NoSuchFont-Bold"};
    const char* const texts[] = {"0",  "-1,234,567.89", "1e+18", "OVERFLOW", "× 4",  " ",
                                 "Wj", "语音\uFF1A",    "EN",    "a b  c",   "ERROR"};
    const float sizes[] = {10.0f, 20.0f, 33.3f, 96.0f};
    int compared = 0;
    for (const char* fontName : fontNames) {
        for (const char* text : texts) {
            for (float size : sizes) {
                SCOPED_TRACE(std::string(fontName) + " \"" + text + "\" " + std::to_string(size));
                engine::TextRequest request;
                request.text = text;
                request.fontName = fontName;
                request.sizeInPixels = size;
                int width = -1, height = -1;
                engine::Image drawn, image;
                std::string error;
                ASSERT_TRUE(fonts.measure(request, &width, &height, &drawn, &error)) << error;
                EXPECT_TRUE(drawn.isEmpty()) << "one line is measured, not drawn";
                ASSERT_TRUE(fonts.rasterize(request, &image, &error)) << error;
                EXPECT_EQ(width, image.width);
                EXPECT_EQ(height, image.height);
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 6 * 11 * 4);

    // Several lines are drawn to be measured, and the drawing is handed over.
    engine::TextRequest lines;
    lines.text = "Producer\nVersion:";
    lines.fontName = "Georgia-Italic";
    lines.sizeInPixels = 36;
    int width = 0, height = 0;
    engine::Image drawn;
    std::string error;
    ASSERT_TRUE(fonts.measure(lines, &width, &height, &drawn, &error)) << error;
    EXPECT_EQ(drawn.width, width);
    EXPECT_EQ(drawn.height, height);
    EXPECT_GT(height, 36);
    lines.sizeInPixels = -1;
    EXPECT_FALSE(fonts.measure(lines, &width, &height, &drawn, &error));
    EXPECT_EQ(error, "font size out of range");
}

}  // namespace
