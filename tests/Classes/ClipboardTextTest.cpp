/*
 * Checks the text that a host's copy and paste keys exchange with the calculator. Two plain tests
 * run tables of input through the bare conversions, from a display to clipboard text and from
 * pasted text to key tags. The fixture tests then launch the app and call copy and paste on a
 * HostControl, judging them by the display, the count of refused-key notifications and the
 * recorded sounds. The last test puts a panel over the calculator, where both calls have to return
 * false and change nothing.
 */
#include "Classes/ClipboardText.h"

#include "Classes/CalculaterTag.h"
#include "ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocalino {
namespace {

// The line decides as well as the number: with ERROR or OVERFLOW on it the copy is empty, although
// the number still reads "0" or "1e+100". Commas are dropped, while the sign, the point and an
// exponent stay.
TEST(ClipboardText, CopiesTheShownNumberWithoutGroupSeparators) {
    const struct {
        const char* number;
        const char* line;
        const char* copied;
    } cases[] = {
        {"1,234,567.5", " ", "1234567.5"},
        {"-12,345", "+", "-12345"},
        {"0.3333333333", "/ 3", "0.3333333333"},
        {"1e+16", "* 99,999,999", "1e+16"},
        {"0", "ERROR", ""},  // no result to copy
        {"1e+100", "OVERFLOW", ""},
    };
    for (const auto& c : cases) {
        HostControl::Display display;
        display.number = c.number;
        display.line = c.line;
        EXPECT_EQ(ClipboardText::copied(display), c.copied) << c.number << " " << c.line;
    }
}

TEST(ClipboardText, PastedNumbersBecomeKeysAndAnythingElseIsRefused) {
    const int neg = CalculaterTagNegative, point = CalculaterTagPoint;
    // Relies on the ten digit tags running on without a gap from CalculaterTagNum0, so that
    // digit(7) is the tag of the 7 key.
    auto digit = [](int d) { return CalculaterTagNum0 + d; };
    const struct {
        const char* text;
        bool taken;
        std::vector<int> keys;
    } cases[] = {
        {"1234567.5",
         true,
         {digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), point, digit(5)}},
        {" -12.5\n", true, {neg, digit(1), digit(2), point, digit(5)}},
        {"\t.5\r\n", true, {point, digit(5)}},
        {"7.", true, {digit(7), point}},
        {"-0", true, {neg, digit(0)}},
        {"", false, {}},
        {"   ", false, {}},
        {"-", false, {}},
        {".", false, {}},
        {"1.2.3", false, {}},
        {"--5", false, {}},
        {"5-", false, {}},
        {"+5", false, {}},
        {"1,234", false, {}},  // a separator is not a key the paste types
        {"1 234", false, {}},
        {"1e5", false, {}},
        {"12abc", false, {}},
        {"\xEF\xBC\x91", false, {}},  // a full-width digit
    };
    for (const auto& c : cases) {
        // The 42 is a marker. A refused text must leave it in place, and an accepted one must
        // replace it rather than append to it: "7." gives exactly the tags of 7 and the point.
        std::vector<int> keys = {42};
        EXPECT_EQ(ClipboardText::keysFor(c.text, &keys), c.taken) << "\"" << c.text << "\"";
        if (c.taken) {
            EXPECT_EQ(keys, c.keys) << c.text;
        } else {
            EXPECT_EQ(keys, std::vector<int>{42}) << "untouched on refusal: " << c.text;
        }
    }
}

// What the clipboard keys do on the running app, for every host that has
// a clipboard.
using Panel = HostControl::Panel;

// Launches the app for each test and counts the CalculaterEventKeyRefused posts in refusals. As a
// plain member, control is built before SetUp() launches the app and lives on past TearDown().
class ClipboardOnScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launch(Start{});
        engine::NotificationCenter::getInstance().setPostHook(
            [this](const std::string& name, const engine::Value&) {
                if (name == "CalculaterEventKeyRefused") ++refusals;
            });
    }
    void TearDown() override {
        // The hook holds this, so it has to come off before the fixture object is destroyed; a
        // later post would otherwise write to a refusals that is gone.
        engine::NotificationCenter::getInstance().setPostHook(nullptr);
        ScreenFixture::TearDown();
    }
    void type(const std::vector<int>& tags) {
        // A failing ASSERT_TRUE leaves only this helper: the remaining tags are not typed, but the
        // calling test carries on.
        for (int tag : tags) ASSERT_TRUE(control.tapKey(tag)) << tag;
    }
    HostControl control;
    int refusals = 0;
};

TEST_F(ClipboardOnScreenTest, CopyGivesTheNumberShownAndNothingInTheErrorState) {
    type({CalculaterTagNum1, CalculaterTagNum2, CalculaterTagNum3, CalculaterTagNum4,
          CalculaterTagPoint, CalculaterTagNum5});
    std::string text = "before";
    ASSERT_TRUE(ClipboardText::copy(control, &text));
    EXPECT_EQ(text, "1234.5");
    EXPECT_EQ(refusals, 0);
    type({CalculaterTagDivide, CalculaterTagNum0, CalculaterTagEqual});
    ASSERT_EQ(control.display().line, "ERROR");
    // Forgets the sounds of the keys typed above, so that the list checked below holds only what
    // the copy itself plays.
    audio.clear();
    // Still true in the error state: the calculator took the request, and the emptied text and the
    // one refusal tell that there was no number to give.
    ASSERT_TRUE(ClipboardText::copy(control, &text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(refusals, 1) << "the refused-key cue";
    EXPECT_EQ(audio.playedFiles(), std::vector<std::string>{"error.wav"});
}

TEST_F(ClipboardOnScreenTest, PasteTypesANumberOfItsOwnAndRefusesAnythingElse) {
    const struct {
        std::vector<int> typedFirst;
        const char* pasted;
        const char* number;  // shown after the paste
        const char* line;
        int refused;
    } cases[] = {
        // Not 734: the number being typed is replaced.
        {{CalculaterTagNum7}, "34", "34", " ", 0},
        {{}, " -12.5\n", "-12.5", " ", 0},
        // After an operator the paste is the second operand.
        {{CalculaterTagNum7, CalculaterTagPlus}, "3", "3", "+", 0},
        {{}, ".5", "0.5", " ", 0},
        {{CalculaterTagNum7}, "twelve", "7", " ", 1},
        {{CalculaterTagNum7}, "1,234", "7", " ", 1},
        {{CalculaterTagNum7}, "", "7", " ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        type({CalculaterTagClear, CalculaterTagClear});  // AC
        type(c.typedFirst);
        // Set back after the preparing keys, so that only refusals caused by the paste are
        // counted.
        refusals = 0;
        // True for refused text too. Whether the text was taken shows in the display and in
        // refusals: "twelve" leaves the 7 standing and adds one refusal.
        EXPECT_TRUE(ClipboardText::paste(control, c.pasted));
        EXPECT_EQ(control.display().number, c.number);
        EXPECT_EQ(control.display().line, c.line);
        EXPECT_EQ(refusals, c.refused);
    }
}

TEST_F(ClipboardOnScreenTest, OverAPanelTheClipboardKeysAreNotTheCalculators) {
    type({CalculaterTagNum7});
    for (Panel panel : {Panel::Settings, Panel::About}) {
        SCOPED_TRACE(panel == Panel::About ? "about" : "settings");
        ASSERT_TRUE(control.openPanel(panel));
        std::string text = "kept";
        EXPECT_FALSE(ClipboardText::copy(control, &text));
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(ClipboardText::paste(control, "42"));
        EXPECT_FALSE(ClipboardText::paste(control, "no number"));
        // Even "no number" counts no refusal here, unlike on the bare calculator, because the
        // paste is turned down before it is treated as input.
        EXPECT_EQ(refusals, 0);
        ASSERT_TRUE(control.closePanel());
        loop->stepFrame();
    }
    EXPECT_EQ(control.display().number, "7");
}

}  // namespace
}  // namespace vocalino
