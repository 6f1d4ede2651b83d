// The pictures the screens name, as the app finds them: through the search
// paths it installs at launch and the main screen's own folders, read with
// SDL2_image at 2 pixels per point, measured against the layout they serve.
#include "Classes/AppCommon.h"

#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "support/engine/TestEngineContext.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kPixelsPerPoint = 2.0f;
constexpr double kMinContrast = 4.5;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator<(const Rgba& o) const {
        return std::tie(r, g, b, a) < std::tie(o.r, o.g, o.b, o.a);
    }
};

// A decoded picture as RGBA rows, top row first.
class Picture {
public:
    bool load(const std::string& path, std::string* error) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) {
            *error = "cannot read " + path + ": " + IMG_GetError();
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgba) {
            *error = "cannot convert " + path + ": " + SDL_GetError();
            return false;
        }
        w_ = rgba->w;
        h_ = rgba->h;
        pixels_.resize(static_cast<size_t>(w_) * h_ * 4);
        for (int y = 0; y < h_; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row, row + w_ * 4, pixels_.begin() + static_cast<ptrdiff_t>(y) * w_ * 4);
        }
        SDL_FreeSurface(rgba);
        return true;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba at(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> pixels_;
};

double channel(int c) {
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
double luminance(const Rgba& c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const Rgba& a, const Rgba& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` drawn over `under` with its own alpha.
Rgba over(const Rgba& top, const Rgba& under) {
    const double a = top.a / 255.0;
    auto mix = [a](int t, int u) { return static_cast<int>(std::lround(t * a + u * (1 - a))); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// The colour most of a picture's fully opaque pixels have: a symbol's ink,
// not its anti-aliased edge.
bool inkColour(const Picture& p, Rgba* ink) {
    std::map<Rgba, int> counts;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const Rgba c = p.at(x, y);
            if (c.a == 255) ++counts[c];
        }
    }
    if (counts.empty()) return false;
    *ink = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
    return true;
}

// The two colours most fully opaque pixels have: a sign and what it is
// drawn on, when both are in one picture.
bool twoInks(const Picture& p, Rgba* first, Rgba* second) {
    std::map<Rgba, int> counts;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const Rgba c = p.at(x, y);
            if (c.a == 255) ++counts[c];
        }
    }
    if (counts.size() < 2) return false;
    std::vector<std::pair<int, Rgba>> byCount;
    for (const auto& [colour, n] : counts) byCount.push_back({n, colour});
    std::sort(byCount.begin(), byCount.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    *first = byCount[0].second;
    *second = byCount[1].second;
    return true;
}

std::string resourceRoot() {
    const char* env = std::getenv("VOCALINO_RESOURCES");
    return env && *env ? env : std::string(VOCALINO_SOURCE_DIR) + "/resources";
}

// Where the main screen puts things: offsets from the window's centre in
// points, y up.
struct Box {
    float dx, dy, w, h;  // centre and size in points
    float left() const { return dx - w / 2; }
    float right() const { return dx + w / 2; }
    float bottom() const { return dy - h / 2; }
    float top() const { return dy + h / 2; }
    bool overlaps(const Box& o) const {
        return left() < o.right() && o.left() < right() && bottom() < o.top() && o.bottom() < top();
    }
};

struct Named {
    const char* name;
    const char* folder;  // where it must be found first
    float w, h;          // its size in points
};

constexpr const char* kHome = "class/home";
constexpr const char* kCommon = "class/common";

// Every picture the screens and panels name, with the size the layout
// gives it. Keys are 72 x 42 points in cells 78-80 x 47-48 apart.
const Named kPictures[] = {
    {"logo.png", kHome, 36, 36},
    {"settings.png", kHome, 36, 36},
    {"language_en.png", kHome, 60, 28},
    {"language_zh.png", kHome, 60, 28},
    {"language_close.png", kHome, 60, 28},
    {"language_speaking_1.png", kHome, 60, 28},
    {"language_speaking_2.png", kHome, 60, 28},
    {"language_speaking_3.png", kHome, 60, 28},
    {"language_speaking_4.png", kHome, 60, 28},
    {"button_orange_normal.png", kHome, 72, 42},
    {"button_pink_normal.png", kHome, 72, 42},
    {"button_blue_normal.png", kHome, 72, 42},
    {"button_purple_normal.png", kHome, 72, 42},
    {"button_green_normal.png", kHome, 72, 42},
    {"ac.png", kHome, 72, 42},
    {"c.png", kHome, 72, 42},
    {"back.png", kHome, 72, 42},
    {"sound.png", kHome, 72, 42},
    {"0.png", kHome, 72, 42},
    {"1.png", kHome, 72, 42},
    {"2.png", kHome, 72, 42},
    {"3.png", kHome, 72, 42},
    {"4.png", kHome, 72, 42},
    {"5.png", kHome, 72, 42},
    {"6.png", kHome, 72, 42},
    {"7.png", kHome, 72, 42},
    {"8.png", kHome, 72, 42},
    {"9.png", kHome, 72, 42},
    {"point.png", kHome, 72, 42},
    {"negative.png", kHome, 72, 42},
    {"plus.png", kHome, 72, 42},
    {"minus.png", kHome, 72, 42},
    {"times.png", kHome, 72, 42},
    {"divide.png", kHome, 72, 42},
    {"equal.png", kHome, 72, 42},
    {"mc.png", kHome, 72, 42},
    {"mr.png", kHome, 72, 42},
    {"m_plus.png", kHome, 72, 42},
    {"m_minus.png", kHome, 72, 42},
    {"black_bg.png", kCommon, 24, 24},
    {"settings_frame.png", kCommon, 300, 300},
    {"settings_close.png", kCommon, 40, 40},
    {"settings_button_frame_green.png", kCommon, 110, 40},
    {"settings_button_enabled.png", kCommon, 110, 40},
    {"settings_button_disabled.png", kCommon, 110, 40},
};

// Each key's symbol and the colour word of its background.
const struct {
    const char* symbol;
    const char* colour;
} kKeys[] = {
    {"sound.png", "orange"},  {"ac.png", "pink"},       {"c.png", "pink"},
    {"back.png", "pink"},     {"0.png", "blue"},        {"1.png", "blue"},
    {"2.png", "blue"},        {"3.png", "blue"},        {"4.png", "blue"},
    {"5.png", "blue"},        {"6.png", "blue"},        {"7.png", "blue"},
    {"8.png", "blue"},        {"9.png", "blue"},        {"point.png", "blue"},
    {"negative.png", "blue"}, {"plus.png", "purple"},   {"minus.png", "purple"},
    {"times.png", "purple"},  {"divide.png", "purple"}, {"equal.png", "purple"},
    {"mc.png", "green"},      {"mr.png", "green"},      {"m_plus.png", "green"},
    {"m_minus.png", "green"},
};

const Rgba kNumberGreen{20, 160, 33, 255};
const Rgba kExpressionOrange{245, 127, 0, 255};
const Rgba kSettingsLabel{83, 7, 136, 255};

// Starts the app's resource set-up on a frame, as at launch, then adds the
// main screen's folders.
class PictureResourcesTest : public ::testing::Test {
protected:
    // A fresh engine for each test, and for each launch within one.
    std::optional<testsupport::TestEngineContext> engine_{std::in_place};

    void SetUp() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("en_US.UTF-8");
    }
    void TearDown() override {
        KpCCResourceString::releaseShared();
        engine::Application::setSystemLanguageOverride("");
    }

    engine::Size launchOn(float frameWidth, float frameHeight) {
        engine_.reset();
        engine_.emplace();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(resourceRoot());
        engine::Director::getInstance().setFrameSize(engine::Size(frameWidth, frameHeight));
        AppCommon::getInstance()->appInit();
        KpCCUtility::resetSearchPaths(AppCommon::getInstance()->getSearchPaths());
        KpCCUtility::appendSearchPaths(
            {"class/home", "class/home/sound", "class/home/sound/sound_number",
             "class/home/sound/sound_number/en", "class/home/sound/sound_number/zh"});
        return engine::Director::getInstance().getWinSize();
    }

    // Finds and decodes a picture through the search paths.
    static bool find(const std::string& name, Picture* picture, std::string* path) {
        *path = engine::FileUtils::getInstance().fullPathForFilename(name);
        std::string error;
        if (path->empty()) {
            ADD_FAILURE() << name << " is not found along the search paths";
            return false;
        }
        if (!picture->load(*path, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    static bool find(const std::string& name, Picture* picture) {
        std::string path;
        return find(name, picture, &path);
    }
    static Box boxOf(const std::string& name, float dx, float dy) {
        Picture p;
        if (!find(name, &p)) return {dx, dy, 0, 0};
        return {dx, dy, p.width() / kPixelsPerPoint, p.height() / kPixelsPerPoint};
    }
};

TEST_F(PictureResourcesTest, EveryNamedPictureIsFoundInItsFolderAtTwoPixelsPerPoint) {
    for (const engine::Size frame : {engine::Size(640, 960), engine::Size(640, 1136)}) {
        launchOn(frame.width, frame.height);
        for (const Named& n : kPictures) {
            SCOPED_TRACE(std::string(n.name) + " on " + std::to_string(int(frame.height)));
            Picture p;
            std::string path;
            if (!find(n.name, &p, &path)) continue;
            EXPECT_EQ(path, resourceRoot() + "/" + n.folder + "/" + n.name);
            EXPECT_EQ(p.width(), n.w * kPixelsPerPoint);
            EXPECT_EQ(p.height(), n.h * kPixelsPerPoint);
        }
    }
}

TEST_F(PictureResourcesTest, TheBackgroundFoundFirstIsTheWindowItself) {
    const struct {
        float frameWidth, frameHeight;
        const char* folder;  // "" when no resolution folder serves the window
    } cases[] = {
        {640, 960, "320x480"},
        {1200, 1920, "320x512"},
        {480, 800, "320x533"},
        {640, 1136, "320x568"},
        {768, 1024, "384x512"},
        // 320 x 546.13: no folder of its own, the tall fallback covers it.
        {600, 1024, ""},
    };
    for (const auto& c : cases) {
        const engine::Size window = launchOn(c.frameWidth, c.frameHeight);
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        Picture bg;
        std::string path;
        if (!find("main_bg.png", &bg, &path)) continue;
        if (*c.folder) {
            EXPECT_EQ(path, resourceRoot() + "/" + c.folder + "/main_bg.png");
            EXPECT_EQ(bg.width(), window.width * kPixelsPerPoint);
            EXPECT_EQ(bg.height(), window.height * kPixelsPerPoint);
        } else {
            EXPECT_EQ(path, resourceRoot() + "/class/home/main_bg.png");
            EXPECT_GE(bg.width(), window.width * kPixelsPerPoint);
            EXPECT_GE(bg.height(), window.height * kPixelsPerPoint);
        }
        // The picture is opaque everywhere: nothing of the window shows through.
        for (int y = 0; y < bg.height(); y += 7) {
            for (int x = 0; x < bg.width(); x += 7) {
                ASSERT_EQ(bg.at(x, y).a, 255) << "at " << x << "," << y;
            }
        }
    }
}

// The display texts against the panel under them, every pixel of where they
// can stand, on every window the background is drawn for.
TEST_F(PictureResourcesTest, DisplayColoursStandOutOnThePanelUnderTheLabels) {
    for (const engine::Size frame :
         {engine::Size(640, 960), engine::Size(1200, 1920), engine::Size(480, 800),
          engine::Size(640, 1136), engine::Size(768, 1024), engine::Size(600, 1024)}) {
        const engine::Size window = launchOn(frame.width, frame.height);
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        Picture bg;
        if (!find("main_bg.png", &bg)) continue;
        const float W = window.width, H = window.height;
        // The picture is centred on the window: window point -> picture pixel.
        const float ox = (bg.width() - W * kPixelsPerPoint) / 2;
        const float oy = (bg.height() - H * kPixelsPerPoint) / 2;
        const struct {
            const char* label;
            float left, right, dy, halfHeight;  // x from the window's left edge, dy from its centre
            Rgba colour;
        } zones[] = {
            {"memory mark", 15, 15 + 40, 171, 12, kExpressionOrange},
            {"expression line", W - 10 - 220, W - 10, 171, 12, kExpressionOrange},
            {"main number", W - 6 - 290, W - 6, 133, 28, kNumberGreen},
        };
        for (const auto& z : zones) {
            double worst = 1e9;
            for (float y = z.dy - z.halfHeight; y <= z.dy + z.halfHeight; y += 0.5f) {
                for (float x = z.left; x <= z.right; x += 0.5f) {
                    const int px = static_cast<int>(ox + x * kPixelsPerPoint);
                    const int py = static_cast<int>(oy + (H / 2 - y) * kPixelsPerPoint);
                    worst = std::min(worst, contrast(z.colour, bg.at(px, py)));
                }
            }
            EXPECT_GE(worst, kMinContrast) << z.label;
        }
    }
}

TEST_F(PictureResourcesTest, KeysFitTheirCellsAndCarryLegibleSymbols) {
    launchOn(640, 960);
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k.symbol);
        Picture key, symbol;
        if (!find(std::string("button_") + k.colour + "_normal.png", &key) ||
            !find(k.symbol, &symbol)) {
            continue;
        }
        // Smaller than the closest column and row spacing, so keys never touch.
        EXPECT_LT(key.width() / kPixelsPerPoint, 78.0f);
        EXPECT_LT(key.height() / kPixelsPerPoint, 47.0f);
        const Rgba keyColour = key.at(key.width() / 2, key.height() / 2);
        ASSERT_EQ(keyColour.a, 255);

        Rgba ink;
        ASSERT_TRUE(inkColour(symbol, &ink)) << "the symbol draws nothing";
        EXPECT_GE(contrast(ink, keyColour), kMinContrast);
        // Near-white ink, as on every key of the app.
        EXPECT_GT(luminance(ink), 0.8);

        // Every drawn pixel of the symbol, centred on the key, lies on the key,
        // also while the key is held and its background shrinks to 0.88
        // under the symbol, which keeps its size.
        for (const float scale : {1.0f, 0.88f}) {
            int drawn = 0, offKey = 0;
            for (int y = 0; y < symbol.height(); ++y) {
                for (int x = 0; x < symbol.width(); ++x) {
                    if (symbol.at(x, y).a == 0) continue;
                    ++drawn;
                    // The key pixel under this one, in the unscaled picture.
                    const float fx = (x + 0.5f - symbol.width() / 2.0f) / scale;
                    const float fy = (y + 0.5f - symbol.height() / 2.0f) / scale;
                    const int kx = static_cast<int>(std::floor(key.width() / 2.0f + fx));
                    const int ky = static_cast<int>(std::floor(key.height() / 2.0f + fy));
                    if (kx < 0 || ky < 0 || kx >= key.width() || ky >= key.height() ||
                        key.at(kx, ky).a < 255) {
                        ++offKey;
                    }
                }
            }
            EXPECT_EQ(offKey, 0) << "of " << drawn << " drawn pixels at scale " << scale;
        }
        // Large enough to read at a glance: the ink covers a good part of the key.
        int inked = 0;
        for (int y = 0; y < symbol.height(); ++y) {
            for (int x = 0; x < symbol.width(); ++x) inked += symbol.at(x, y).a > 0;
        }
        EXPECT_GT(inked, key.width() * key.height() / 25);
    }
}

TEST_F(PictureResourcesTest, TheClearKeysTwoSymbolsDiffer) {
    launchOn(640, 960);
    Picture ac, c;
    ASSERT_TRUE(find("ac.png", &ac));
    ASSERT_TRUE(find("c.png", &c));
    ASSERT_EQ(ac.width(), c.width());
    ASSERT_EQ(ac.height(), c.height());
    int differing = 0;
    for (int y = 0; y < ac.height(); ++y) {
        for (int x = 0; x < ac.width(); ++x)
            differing += (ac.at(x, y).a > 127) != (c.at(x, y).a > 127);
    }
    // Not a shade apart: a whole letter's worth of pixels.
    EXPECT_GT(differing, ac.width() * ac.height() / 10);
}

TEST_F(PictureResourcesTest, TheTopRowFitsAboveTheDisplayTexts) {
    for (const engine::Size frame : {engine::Size(640, 960), engine::Size(640, 1136)}) {
        const engine::Size window = launchOn(frame.width, frame.height);
        SCOPED_TRACE(std::to_string(int(window.height)));
        const Box logo = boxOf("logo.png", -134, 212);
        const Box settings = boxOf("settings.png", 136, 212);
        std::vector<Box> top = {logo, settings};
        const Box idle = boxOf("language_en.png", 86, 222);
        for (const char* name :
             {"language_en.png", "language_zh.png", "language_close.png", "language_speaking_1.png",
              "language_speaking_2.png", "language_speaking_3.png", "language_speaking_4.png"}) {
            const Box indicator = boxOf(name, 86, 222);
            // The pictures replace one another in place: one size for all.
            EXPECT_EQ(indicator.w, idle.w) << name;
            EXPECT_EQ(indicator.h, idle.h) << name;
            top.push_back(indicator);
        }
        for (size_t i = 0; i < top.size(); ++i) {
            const Box& b = top[i];
            EXPECT_GT(b.w, 0.0f);
            // Inside the window...
            EXPECT_GE(b.left(), -window.width / 2);
            EXPECT_LE(b.right(), window.width / 2);
            EXPECT_LE(b.top(), window.height / 2);
            // ...and clear of the memory mark and expression line (20-point
            // text centred 171 points up).
            EXPECT_GE(b.bottom(), 171 + 12);
            if (i >= 2) {
                EXPECT_FALSE(b.overlaps(logo));
                EXPECT_FALSE(b.overlaps(settings));
            }
        }
        EXPECT_FALSE(logo.overlaps(settings));
    }
}

TEST_F(PictureResourcesTest, TheSettingsPanelHoldsItsControlsAndReadsWell) {
    for (const engine::Size frame : {engine::Size(640, 960), engine::Size(640, 1136)}) {
        const engine::Size window = launchOn(frame.width, frame.height);
        SCOPED_TRACE(std::to_string(int(window.height)));
        Picture frameP, green;
        if (!find("settings_frame.png", &frameP) ||
            !find("settings_button_frame_green.png", &green)) {
            continue;
        }
        const Box card = boxOf("settings_frame.png", 0, 0);
        EXPECT_LE(card.w, window.width);
        EXPECT_LE(card.h, window.height);
        // The language button swaps between these, the switch between the last
        // two: each pair keeps one size so the touch area stays put.
        const Box language = boxOf("settings_button_frame_green.png", 79, 110);
        for (const char* name : {"settings_button_enabled.png", "settings_button_disabled.png"}) {
            const Box b = boxOf(name, 79, 34);
            EXPECT_EQ(b.w, language.w) << name;
            EXPECT_EQ(b.h, language.h) << name;
            EXPECT_FALSE(b.overlaps(language)) << name;
            EXPECT_GE(b.left(), card.left());
            EXPECT_LE(b.right(), card.right());
        }
        EXPECT_GE(language.left(), card.left());
        EXPECT_LE(language.right(), card.right());
        // The close button under the main screen's gear, clear of it and of
        // the card, inside the window.
        const Box close = boxOf("settings_close.png", 136, 171);
        EXPECT_LE(close.right(), window.width / 2);
        EXPECT_LE(close.top(), window.height / 2);
        EXPECT_FALSE(close.overlaps(card));
        EXPECT_FALSE(close.overlaps(boxOf("settings.png", 136, 212)));

        // The purple labels on the card where the captions and about lines
        // stand, and on the language button around its name.
        double worst = 1e9;
        for (float dy : {111.0f, 35.0f, -46.0f, -85.0f, -117.0f}) {
            for (float y = dy - 10; y <= dy + 10; y += 1) {
                for (float x = -118; x <= -118 + 110; x += 1) {
                    const Rgba c = frameP.at(static_cast<int>((card.w / 2 + x) * kPixelsPerPoint),
                                             static_cast<int>((card.h / 2 - y) * kPixelsPerPoint));
                    ASSERT_EQ(c.a, 255) << "the card is open at " << x << "," << y;
                    worst = std::min(worst, contrast(kSettingsLabel, c));
                }
            }
        }
        EXPECT_GE(worst, kMinContrast) << "captions";
        worst = 1e9;
        for (int y = green.height() / 2 - 20; y <= green.height() / 2 + 20; ++y) {
            for (int x = green.width() / 2 - 80; x <= green.width() / 2 + 80; ++x) {
                worst = std::min(worst, contrast(kSettingsLabel, green.at(x, y)));
            }
        }
        EXPECT_GE(worst, kMinContrast) << "language name";
    }
}

// Pictures that carry their own sign on their own ground: the sign reads
// against it as a key's symbol does.
TEST_F(PictureResourcesTest, SignsOnIndicatorsAndSwitchesStandOut) {
    launchOn(640, 960);
    for (const char* name :
         {"logo.png", "settings.png", "language_en.png", "language_zh.png", "language_close.png",
          "language_speaking_1.png", "language_speaking_2.png", "language_speaking_3.png",
          "language_speaking_4.png", "settings_close.png", "settings_button_enabled.png",
          "settings_button_disabled.png"}) {
        SCOPED_TRACE(name);
        Picture p;
        if (!find(name, &p)) continue;
        Rgba ground, sign;
        ASSERT_TRUE(twoInks(p, &ground, &sign)) << "one colour only";
        EXPECT_GE(contrast(ground, sign), kMinContrast);
    }
}

// Stretched over the whole window with the default insets (the middle
// third of each side), under both panels.
TEST_F(PictureResourcesTest, TheBackdropStretchesAsANineSliceAndDarkens) {
    launchOn(640, 960);
    Picture black, bg;
    ASSERT_TRUE(find("black_bg.png", &black));
    ASSERT_TRUE(find("main_bg.png", &bg));
    ASSERT_GE(black.width(), 3);
    ASSERT_GE(black.height(), 3);
    EXPECT_EQ(black.width() % 3, 0);
    EXPECT_EQ(black.height() % 3, 0);
    // One tone everywhere: stretching the edges and the middle shows no seam.
    const Rgba tone = black.at(0, 0);
    for (int y = 0; y < black.height(); ++y) {
        for (int x = 0; x < black.width(); ++x) {
            const Rgba c = black.at(x, y);
            ASSERT_TRUE(c.r == tone.r && c.g == tone.g && c.b == tone.b && c.a == tone.a)
                << "at " << x << "," << y;
        }
    }
    // Dark and see-through, not a solid wall.
    EXPECT_LT(luminance(tone), 0.01);
    EXPECT_GE(tone.a, 160);
    EXPECT_LE(tone.a, 240);
    // The about panel's white names and yellow headings stay readable over
    // the brightest part of the main screen showing through.
    Rgba brightest{0, 0, 0, 255};
    for (int y = 0; y < bg.height(); y += 3) {
        for (int x = 0; x < bg.width(); x += 3) {
            if (luminance(bg.at(x, y)) > luminance(brightest)) brightest = bg.at(x, y);
        }
    }
    const Rgba under = over(tone, brightest);
    EXPECT_GE(contrast({255, 255, 255, 255}, under), kMinContrast);
    EXPECT_GE(contrast({255, 255, 0, 255}, under), kMinContrast);
}

TEST(ApplicationIcon, ThemeSizesAndScalableSource) {
    const std::string theme = resourceRoot() + "/icons/hicolor";
    for (int px : {48, 64, 128, 256}) {
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        Picture icon;
        std::string error;
        ASSERT_TRUE(icon.load(theme + "/" + size + "/apps/vocalino.png", &error)) << error;
        EXPECT_EQ(icon.width(), px);
        EXPECT_EQ(icon.height(), px);
        // Opaque in the middle, see-through at the rounded corner.
        EXPECT_EQ(icon.at(px / 2, px / 2).a, 255) << size;
        EXPECT_EQ(icon.at(0, 0).a, 0) << size;
    }
    std::ifstream svg(theme + "/scalable/apps/vocalino.svg");
    ASSERT_TRUE(svg.good());
    std::stringstream text;
    text << svg.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    // It stands alone: no reference to the sources beside it.
    EXPECT_EQ(text.str().find("shapes.svg"), std::string::npos);
    EXPECT_EQ(text.str().find("palette.css"), std::string::npos);
}

}  // namespace
