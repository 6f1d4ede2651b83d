// `vocalino screenshot` run as a user would: the tree it prints, the picture
// it writes, and what it refuses.
#include "ProgramRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using e2e::Outcome;
using e2e::TempDir;
using e2e::vocalino;

// Follows symbolic links, so a link whose target is gone counts as absent, and a folder counts as
// present.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Names of every entry in a folder, to show nothing was left behind.
std::vector<std::string> entries(const std::string& folder) {
    // Each string keeps the newline ls printed after it, so callers compare only the number of
    // entries. The list is also empty when ls could not be started.
    std::vector<std::string> out;
    if (FILE* p = ::popen(("ls -A '" + folder + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p)) out.emplace_back(line);
        ::pclose(p);
    }
    return out;
}

// Looks at direct children only and returns the first match. The pointer leads into the document's
// own memory, so the document must outlive it.
const rapidjson::Value* childTagged(const rapidjson::Value& node, int tag) {
    for (const auto& child : node["children"].GetArray()) {
        if (child["tag"].GetInt() == tag) return &child;
    }
    return nullptr;
}

// Searches by class because panels and toasts stand beside the main screen as further children of
// the scene.
const rapidjson::Value* mainScreen(const rapidjson::Document& tree) {
    for (const auto& child : tree["scene"]["children"].GetArray()) {
        if (std::string(child["class"].GetString()) == "MainScene") return &child;
    }
    return nullptr;
}

// screen points at memory held by doc's allocator, not into the Document object itself, so it
// stays valid when a Tree is returned by value. It must not be used once doc is gone.
struct Tree {
    Outcome run;
    rapidjson::Document doc;
    const rapidjson::Value* screen = nullptr;
};

// The checks here are EXPECT because gtest's ASSERT macros need a function returning void. A
// failed run therefore still returns a Tree, perhaps with a null screen, and callers must assert
// on it before they dereference it.
Tree screenshotTree(const std::vector<std::string>& args) {
    Tree t;
    t.run = vocalino(args);
    EXPECT_EQ(t.run.status, 0) << t.run.err;
    t.doc.Parse(t.run.out.c_str());
    EXPECT_FALSE(t.doc.HasParseError()) << t.run.out.substr(0, 200);
    // Looking up a member by name is only valid on a JSON object, so a parse error or another kind
    // of value leaves screen null.
    if (!t.doc.HasParseError() && t.doc.IsObject()) t.screen = mainScreen(t.doc);
    EXPECT_NE(t.screen, nullptr);
    return t;
}

// Key tags as they lie on the screen, top row first and left to right. The indices match kRows and
// kColumns: kKeyGrid[0][0], tag 991021, is at 42,311.
const int kKeyGrid[6][4] = {
    {991021, 991023, 991024, 991022}, {991002, 991003, 991001, 991019},
    {991011, 991012, 991013, 991018}, {991008, 991009, 991010, 991017},
    {991005, 991006, 991007, 991016}, {991015, 991004, 991014, 991020},
};
const int kColumns[] = {42, 120, 200, 278};
// Heights count from the bottom of a 480-point design, which is why the top row has the largest
// value.
const int kRows[] = {311, 264, 216, 169, 122, 74};

// The order of the tests matters: 991001 would also pass the pink limit. After it, 991002 and
// 991003 are pink, 991004 to 991015 blue, 991016 to 991020 purple, and higher tags green.
std::string colourWord(int tag) {
    if (tag == 991001) return "orange";
    if (tag <= 991003) return "pink";
    if (tag <= 991015) return "blue";
    if (tag <= 991020) return "purple";
    return "green";
}

TEST(ScreenshotCommand, KeysLeaveTheResultInTheMainNumber) {
    TempDir dir;
    const std::string png = dir.file("sum.png");
    Tree t = screenshotTree({"screenshot", "--tree", png, "12+3="});
    ASSERT_NE(t.screen, nullptr);
    const rapidjson::Value* number = childTagged(*t.screen, 9006);
    ASSERT_NE(number, nullptr);
    EXPECT_STREQ((*number)["text"].GetString(), "15");
    EXPECT_STREQ((*number)["font"].GetString(), "TrebuchetMS");
    EXPECT_EQ((*number)["fontSize"].GetInt(), 50);
    const rapidjson::Value* line = childTagged(*t.screen, 9005);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ((*line)["text"].GetString(), "+ 3");
    EXPECT_TRUE(exists(png));
}

TEST(ScreenshotCommand, TreeListsTheIndicatorsRunningActions) {
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        std::vector<int> actions;  // empty: the member is absent
    } cases[] = {
        {{"--voice", "off", "speak"}, {1}},       // the blink, tagged 1
        {{"--voice", "en", "5", "speak"}, {-1}},  // the speaking animation, untagged
        {{"--voice", "en", "5", "speak", "wait:5"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"screenshot", "--tree", dir.file("a.png")};
        // The case's own options land after the picture path, so these runs also need options to
        // be accepted there.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Tree t = screenshotTree(args);
        ASSERT_NE(t.screen, nullptr);
        const rapidjson::Value* indicator = childTagged(*t.screen, 9003);
        ASSERT_NE(indicator, nullptr);
        // Stays empty when the member is absent, which is what the last case expects: the same
        // keys as the case before it, but with a wait that lets the animation end.
        std::vector<int> actions;
        if (indicator->HasMember("actions")) {
            for (const auto& a : (*indicator)["actions"].GetArray()) actions.push_back(a.GetInt());
        }
        EXPECT_EQ(actions, c.actions) << c.args.back();
    }
}

class ScreenshotFrame : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(ScreenshotFrame, TreeGivesTheLayoutPositions) {
    TempDir dir;
    const auto& [frame, height] = GetParam();
    Tree t = screenshotTree({"screenshot", "--frame", frame, "--tree", dir.file("f.png")});
    ASSERT_NE(t.screen, nullptr);
    EXPECT_EQ(t.doc["design"][0].GetInt(), 320);
    EXPECT_EQ(t.doc["design"][1].GetInt(), height);
    // The layout is centred in taller frames: 568 gives (568 - 480) / 2 = 44, so tag 9001 moves
    // from height 452 to 496, while 480 gives 0.
    const int up = (height - 480) / 2;
    std::map<int, std::pair<int, int>> expected = {
        {9001, {26, 452}}, {9002, {296, 452}}, {9003, {246, 462}},
        {9004, {15, 411}}, {9005, {310, 411}}, {9006, {314, 373}},
    };
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) expected[kKeyGrid[r][c]] = {kColumns[c], kRows[r]};
    }
    for (const auto& [tag, point] : expected) {
        const rapidjson::Value* node = childTagged(*t.screen, tag);
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ((*node)["position"][0].GetDouble(), point.first) << tag;
        EXPECT_EQ((*node)["position"][1].GetDouble(), point.second + up) << tag;
    }
    // An exact count: the 30 nodes checked above and 25 others. Adding or removing any direct
    // child of the main screen means changing this number.
    EXPECT_EQ(t.screen->operator[]("children").Size(), 55u);
    // The picture is the frame, pixel for pixel (the PNG header's IHDR sizes).
    std::ifstream in(dir.file("f.png"), std::ios::binary);
    // Eight signature bytes, then the first chunk's length and type, four bytes each, put the
    // width at 16 and the height at 20. The zero fill makes a missing or short file read as size 0
    // and fail.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG stores integers with the highest byte first: 0, 0, 2, 128 is 2 * 256 + 128 = 640.
    auto big = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(big(16), 640);
    EXPECT_EQ(big(20), t.doc["frame"][1].GetInt());
    EXPECT_EQ(t.doc["frame"][1].GetInt(), height * 2);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenshotFrame,
                         ::testing::Values(std::make_pair(std::string("640x960"), 480),
                                           std::make_pair(std::string("640x1136"), 568)));

// The colour word a pixel looks like, by hue.
std::string hueWord(const uint8_t* p) {
    const float r = p[0] / 255.f, g = p[1] / 255.f, b = p[2] / 255.f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // With nearly equal channels the hue means little, and with equal ones the divisions below
    // would be by zero.
    if (hi - lo < 0.15f) return "grey";
    float h = 0;
    if (hi == r) {
        h = 60 * std::fmod((g - b) / (hi - lo), 6.f);
    } else if (hi == g) {
        h = 60 * ((b - r) / (hi - lo) + 2);
    } else {
        h = 60 * ((r - g) / (hi - lo) + 4);
    }
    // fmod keeps the sign, so reds with more blue than green come out negative: 255,0,128 gives
    // about -30, which becomes 330, pink.
    if (h < 0) h += 360;
    const std::pair<float, const char*> words[] = {
        {25, "orange"}, {130, "green"}, {215, "blue"}, {280, "purple"}, {330, "pink"}};
    const char* best = "grey";
    float bestDistance = 360;
    for (const auto& [hue, word] : words) {
        // Distance goes the short way round the circle: hue 350 is 35 from orange at 25, not 325,
        // but only 20 from pink, so pink wins.
        const float d = std::min(std::fabs(h - hue), 360 - std::fabs(h - hue));
        if (d < bestDistance) bestDistance = d, best = word;
    }
    return best;
}

TEST(ScreenshotCommand, PictureIsTheFrameWithKeysInTheirColours) {
    TempDir dir;
    const std::string png = dir.file("keys.png");
    Outcome r = vocalino({"screenshot", png});
    ASSERT_EQ(r.status, 0) << r.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, as hueWord
    // reads them, whatever format the PNG loaded as.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 640);
    EXPECT_EQ(rgba->h, 960);
    // Beside the symbol, inside the key: 28 points left of its centre.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int tag = kKeyGrid[row][column];
            // Two pixels to a point, and picture rows count from the top while kRows counts from
            // the bottom. The top left key is sampled at (42 - 28) * 2 = 28 and (480 - 311) * 2 =
            // 338.
            const int x = (kColumns[column] - 28) * 2, y = (480 - kRows[row]) * 2;
            // Rows are stepped by pitch, which is in bytes and may be more than width * 4.
            const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            EXPECT_EQ(hueWord(p), colourWord(tag))
                << "key " << tag << " at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1])
                << " " << int(p[2]);
        }
    }
    SDL_FreeSurface(rgba);
}

TEST(ScreenshotCommand, TapsOpenThePanelsOverTheScreen) {
    TempDir dir;
    // The taps hit the layout positions of tags 9002 and 9001, so moving those buttons means
    // changing these too.
    const struct {
        const char* tap;
        const char* panel;
        int tag;
    } cases[] = {{"tap:296,452", "SettingsLayer", 9010}, {"tap:26,452", "AboutLayer", 9009}};
    for (const auto& c : cases) {
        Tree t = screenshotTree({"screenshot", "--tree", dir.file("p.png"), c.tap});
        ASSERT_TRUE(t.doc.IsObject());
        const auto& scene = t.doc["scene"]["children"];
        // An ASSERT, because the lines below index both children. Their order matters as well: the
        // panel must come after the main screen.
        ASSERT_EQ(scene.Size(), 2u) << c.panel;
        EXPECT_STREQ(scene[0]["class"].GetString(), "MainScene");
        EXPECT_STREQ(scene[1]["class"].GetString(), c.panel);
        EXPECT_EQ(scene[1]["tag"].GetInt(), c.tag);
    }
    // The close button, the next frame: the settings panel is gone again.
    Tree closed =
        screenshotTree({"screenshot", "--tree", dir.file("c.png"), "tap:296,452", "tap:296,411"});
    ASSERT_TRUE(closed.doc.IsObject());
    EXPECT_EQ(closed.doc["scene"]["children"].Size(), 1u);
    // The back key leaves a panel open, and its toast gives way to the panel.
    Tree back = screenshotTree({"screenshot", "--tree", dir.file("b.png"), "tap:26,452", "back"});
    ASSERT_TRUE(back.doc.IsObject());
    EXPECT_EQ(back.doc["scene"]["children"].Size(), 2u);
    // On the bare screen the desktop's own Java side shows its toast, as the
    // window does, and the panels show the name and version the window shows.
    Tree toast = screenshotTree({"screenshot", "--tree", dir.file("t.png"), "back"});
    ASSERT_TRUE(toast.doc.IsObject());
    const auto& children = toast.doc["scene"]["children"];
    ASSERT_EQ(children.Size(), 2u);
    EXPECT_STREQ(children[1]["class"].GetString(), "LayerColor");
    EXPECT_NE(toast.run.out.find("Press again to exit"), std::string::npos);
    Tree settings = screenshotTree({"screenshot", "--tree", dir.file("s.png"), "tap:296,452"});
    // The quotes are part of the search, so the name must be a whole JSON string and not a piece
    // of a longer one.
    EXPECT_NE(settings.run.out.find("\"Vocalino\""), std::string::npos);
    EXPECT_NE(settings.run.out.find("\"V" VOCALINO_VERSION_TEXT "\""), std::string::npos);
    EXPECT_EQ(settings.run.err.find("FAIL"), std::string::npos);
}

TEST(ScreenshotCommand, BadInputIsOneLineStatusTwoAndNoFile) {
    TempDir dir;
    const std::string png = dir.file("bad.png");
    // The name ends in .png, so this target is refused for being a folder and not for its
    // extension.
    ASSERT_EQ(::mkdir(dir.file("folder.png").c_str(), 0755), 0);
    // In the case with "back" and "Speak" a good token comes before the bad one, so a picture must
    // not be written before all tokens have been checked.
    const std::vector<std::vector<std::string>> cases = {
        {"screenshot", png, "12y"},
        {"screenshot", png, "tap:1"},
        {"screenshot", png, "tap:1,2,3"},
        {"screenshot", png, "tap:a,b"},
        {"screenshot", png, "wait:soon"},
        {"screenshot", png, "back", "Speak"},
        {"screenshot", "--frame", "0x960", png},
        {"screenshot", "--frame", "640", png},
        {"screenshot", "--voice", "fr", png},
        {"screenshot", "--sound", "loud", png},
        {"screenshot", "--bogus", png},
        {"screenshot", dir.file("no/such/folder/x.png")},
        {"screenshot", dir.file("picture.jpg")},
        {"screenshot", dir.file("folder.png")},
        {"screenshot"},
    };
    for (const auto& args : cases) {
        Outcome r = vocalino(args);
        std::string what;
        for (const auto& a : args) what += a + " ";
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << "\n" << r.err;
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(r.err.rfind("vocalino screenshot: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << what;
    }
    EXPECT_FALSE(exists(png));
    EXPECT_FALSE(exists(dir.file("picture.jpg")));
    // Only the folder made above: no partial files either.
    EXPECT_EQ(entries(dir.path()).size(), 1u);
}

TEST(ScreenshotCommand, ALinkKeepsPointingAtTheNewPicture) {
    TempDir dir;
    const std::string real = dir.file("real.png"), link = dir.file("link.png");
    { std::ofstream(real) << "old"; }
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    Outcome r = vocalino({"screenshot", link, "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    // lstat describes the link itself. stat would follow it and report a regular file, even if the
    // link were still in place.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::ifstream in(real, std::ios::binary);
    // Starts as zero bytes, so a short file, such as the old three-byte content, cannot match the
    // signature.
    std::string head(8, '\0');
    in.read(&head[0], 8);
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(entries(dir.path()).size(), 2u);  // no temporary file left beside them
}

TEST(ScreenshotCommand, HelpNamesTheTokens) {
    // Help is a success: status 0 with its text on standard output, where refused input gives
    // status 2 and writes only to standard error.
    Outcome r = vocalino({"screenshot", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("tap:X,Y"), std::string::npos);
    EXPECT_NE(r.out.find("back"), std::string::npos);
}

}  // namespace
