/*
 * Drives the credits panel through a running app: a test launches, taps the logo to open the
 * panel, steps frames of virtual time, then reads the panel's children, the log and the recorded
 * sounds. The checks follow the panel from its first layout through the roll and the ending to its
 * closing by touch. Time moves at 60 frames a second, so the moments tested are frame counts. The
 * order of the children matters, because lines and backdrops are picked out by index.
 */
#include "Classes/AboutLayer.h"

#include "ScreenFixture.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class AboutLayerTest : public ScreenFixture {
protected:
    // Needs a launched app. Gives null when no panel appeared or the front one is of another type,
    // so callers assert on the result. The recorded audio is emptied last, which leaves a test
    // with the sounds made after opening.
    AboutLayer* open() {
        tap(centreOf(MainSceneTagLogo));
        auto shown = panels();
        EXPECT_EQ(shown.size(), 1u);
        audio.clear();
        return shown.empty() ? nullptr : dynamic_cast<AboutLayer*>(shown.front());
    }
    // Takes the direct children in their order and skips whatever is no label, such as a backdrop,
    // so indices here count text lines.
    static std::vector<engine::Label*> labels(AboutLayer* panel) {
        std::vector<engine::Label*> out;
        for (const auto& child : panel->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) out.push_back(label);
        }
        return out;
    }
    // Frames of virtual time, counted as the loop counts them.
    void run(double seconds) {
        loop->stepFrames(static_cast<unsigned long>(std::lround(seconds * 60)));
    }
};

TEST_F(AboutLayerTest, CreditsStartBelowTheBottomEdgeInTheirOrder) {
    launch({});
    AboutLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(log.contains("AboutLayer"));
    auto* backdrop = dynamic_cast<engine::Scale9Sprite*>(panel->getChildByTag(11));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPictureFile(), "black_bg.png");
    EXPECT_EQ(backdrop->getContentSize(), engine::Size(320, 480));
    EXPECT_EQ(panel->getChildren().front().get(), backdrop);

    const std::vector<engine::Label*> lines = labels(panel);
    ASSERT_EQ(lines.size(), 12u);
    std::vector<float> depths;  // of each line's top below the bottom edge
    std::vector<std::string> texts;
    for (engine::Label* line : lines) {
        // The anchor (0.5, 1) puts the position at the top centre of a line, and y = 0 is the
        // bottom edge, so -y is how far the top lies below the screen.
        depths.push_back(-line->getPosition().y);
        texts.push_back(line->getString());
        EXPECT_EQ(line->getPosition().x, 160);
        EXPECT_EQ(line->getAnchorPoint(), engine::Vec2(0.5f, 1));
        EXPECT_EQ(line->getNumberOfRunningActions(), 1u);
    }
    // The steps are 31 points from a heading to its first name, 28 between names and 58 from the
    // last name to the next heading: 0 + 31 = 31, 31 + 58 = 89, 298 + 28 = 326.
    EXPECT_THAT(depths, ElementsAreArray({0.f, 31.f, 89.f, 120.f, 178.f, 209.f, 267.f, 298.f, 326.f,
                                          384.f, 415.f, 443.f}));
    // No Java side: an empty name and a bare version.
    EXPECT_THAT(texts, ElementsAre("", " Version:  ", "Producer", " Oren Tal ", "Programming",
                                   " Oren Tal ", "Art", " Mira Kest ", " Pavo Lind ", "Voice",
                                   " Ilse Varn ", " Noor Fenn "));
    const std::vector<size_t> headings = {0, 2, 4, 6, 9};
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool heading = std::find(headings.begin(), headings.end(), i) != headings.end();
        EXPECT_EQ(lines[i]->getSystemFontName(), heading ? "Georgia-Bold" : "Georgia-Italic") << i;
        EXPECT_EQ(lines[i]->getSystemFontSize(), heading ? 21 : 18) << i;
        EXPECT_EQ(lines[i]->getTextColor(), heading ? engine::Color4B(255, 255, 0, 255)
                                                    : engine::Color4B(255, 255, 255, 255));
    }
}

TEST_F(AboutLayerTest, HeadingsInTheUsersLanguage) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"en", {"Producer", "Programming", "Art", "Voice"}},
        {"zh", {"策划", "程序", "美术", "语音"}},
    };
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        Start start;
        start.userLanguage = language;
        launch(start);
        std::vector<std::string> roles;
        for (const AboutCast& cast : AboutLayer::credits()) roles.push_back(cast.role);
        ASSERT_EQ(roles.size(), 5u);
        // The first of the five entries is the app's name and version rather than a role, so the
        // comparison starts at the second.
        EXPECT_EQ(std::vector<std::string>(roles.begin() + 1, roles.end()), expected);
        // Ends this launch before the next language starts. Googletest calls TearDown once more
        // after the body, so it has to bear a repeated call.
        TearDown();
    }
}

TEST_F(AboutLayerTest, RollMovesEveryLine962PointsIn24SecondsThenTheEndingFadesIn) {
    launch({});
    // The last line starts 443 below the edge, so 962 points bring its top to 519, which is 39
    // above the 480-point screen.
    ASSERT_EQ(AboutLayer::rollDistance(AboutLayer::credits(), 480), 962);
    EXPECT_EQ(AboutLayer::rollDistance({}, 0), 0);  // never negative
    AboutLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    std::vector<float> start;
    for (engine::Label* line : labels(panel)) start.push_back(line->getPosition().y);
    const size_t lineCount = start.size();

    // 24.05 s is 1443 frames; the ending is not there one frame before.
    run(24.05 - 1.0 / 60);
    EXPECT_EQ(labels(panel).size(), lineCount);
    // The one extra child is the first backdrop. The ending appends a backdrop at index lineCount
    // + 1 and then the title, which makes lineCount + 3.
    EXPECT_EQ(panel->getChildrenCount(), lineCount + 1);
    loop->stepFrame();
    const std::vector<engine::Label*> after = labels(panel);
    ASSERT_EQ(after.size(), lineCount + 1);
    for (size_t i = 0; i < lineCount; ++i) {
        EXPECT_FLOAT_EQ(after[i]->getPosition().y - start[i], 962) << i;
        EXPECT_EQ(after[i]->getNumberOfRunningActions(), 0u) << i;
    }
    // The second backdrop and the title, both fading in from nothing.
    ASSERT_EQ(panel->getChildrenCount(), lineCount + 3);
    engine::Node* backdrop = panel->getChildren()[lineCount + 1].get();
    engine::Label* title = after.back();
    EXPECT_STREQ(backdrop->getClassName(), "Scale9Sprite");
    EXPECT_EQ(backdrop->getTag(), -1);
    EXPECT_EQ(title->getSystemFontName(), "Georgia-BoldItalic");
    EXPECT_EQ(title->getSystemFontSize(), 25);
    EXPECT_EQ(title->getPosition(), engine::Vec2(160, 240));
    // A fade of one second gains 255 / 60 = 4.25 a frame, so a limit of 10 allows about two
    // frames.
    EXPECT_LE(title->getOpacity(), 10);
    run(0.5);
    EXPECT_NEAR(title->getOpacity(), 127, 6);
    EXPECT_NEAR(backdrop->getOpacity(), 127, 6);
    run(0.5);
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_EQ(backdrop->getOpacity(), 255);
    run(5);
    EXPECT_EQ(panel->getChildrenCount(), lineCount + 3);  // it stays
}

TEST_F(AboutLayerTest, AnyTouchClosesItOnTheNextFrame) {
    const struct {
        double after;  // seconds of roll before the touch
        bool effect;
        engine::Vec2 at;
    } cases[] = {
        {1.0, true, {160, 240}},
        {3.0, false, {5, 5}},
        {30.0, true, {300, 470}},  // after the ending
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        Start start;
        start.soundEffect = c.effect;
        launch(start);
        ASSERT_NE(open(), nullptr);
        run(c.after);
        log.clear();
        tap(c.at);
        EXPECT_EQ(calc->getDisplay0(), "0");  // no key below reacted
        EXPECT_EQ(audio.playedFiles(), c.effect ? std::vector<std::string>{"common_click.wav"}
                                                : std::vector<std::string>{});
        // Removal waits for the next frame, so the panel still exists right after the touch that
        // closes it.
        EXPECT_EQ(panels().size(), 1u);
        loop->stepFrame();
        EXPECT_TRUE(panels().empty());
        EXPECT_TRUE(log.contains("~AboutLayer"));
        TearDown();
    }
}

TEST_F(AboutLayerTest, BackKeyLeavesItOpen) {
    launch({});
    ASSERT_NE(open(), nullptr);
    releaseBack();
    run(1);
    EXPECT_EQ(panels().size(), 1u);
}

}  // namespace
