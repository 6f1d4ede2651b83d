/*
 * Presses keys by name on the calculator and checks what a user would notice: both display lines,
 * the memory mark, the clear key's label, the sounds and the number of change posts. Many tests
 * are tables whose rows start with init(), which drops entry, expression and memory, keeps the
 * display configuration and reads the voice settings again. forget() empties the recorded sounds
 * and posts, so later checks cover only the keys after it. A phrase started by speak stays pending
 * until finishSpeaking() lets it play.
 */
#include "CalculaterFixture.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The main screen uses these values as node tags; they are fixed.
static_assert(sizeof(CalculaterTag) == 4, "a 32-bit key identifier");
// The values run without a gap from 991000 to 991024, and code that loops from the speak key to
// the last memory key relies on that.
static_assert(CalculaterTagNone == 991000 && CalculaterTagSound == 991001 &&
                  CalculaterTagClear == 991002 && CalculaterTagBack == 991003,
              "function key values");
// Fixing both ends leaves room for exactly the eight digits between them.
static_assert(CalculaterTagNum0 == 991004 && CalculaterTagNum9 == 991013 &&
                  CalculaterTagPoint == 991014 && CalculaterTagNegative == 991015,
              "number key values");
static_assert(CalculaterTagPlus == 991016 && CalculaterTagMinus == 991017 &&
                  CalculaterTagTimes == 991018 && CalculaterTagDivide == 991019 &&
                  CalculaterTagEqual == 991020,
              "operator key values");
static_assert(CalculaterTagMC == 991021 && CalculaterTagMR == 991022 &&
                  CalculaterTagMPlus == 991023 && CalculaterTagMMinus == 991024,
              "memory key values");

using CalculaterStartTest = CalculaterFixture;

TEST_F(CalculaterStartTest, StartStateShowsZeroAndAc) {
    EXPECT_EQ(calc->getDisplay0(), "0");
    EXPECT_EQ(calc->getDisplay1(), " ");
    EXPECT_EQ(calc->getDisplayM(), " ");
    // 0 means the key reads AC, 1 means it reads C. A blank second line or memory mark is one
    // space, not an empty string.
    EXPECT_EQ(calc->getDisplayAcStatus(), 0);
    EXPECT_THAT(calc->getMidOperExpression(), IsEmpty());
    EXPECT_THAT(calc->getLastOperation(), IsEmpty());
}

TEST_F(CalculaterStartTest, SharedIsOneObjectAndInitKeepsTheDisplayConfig) {
    EXPECT_EQ(Calculater::shared(), calc);
    // Leaves something behind in the entry, the memory and the pending expression, so that init
    // has all three to clear.
    press("12345 M+ +");
    calc->init();
    EXPECT_EQ(calc->getDisplay0(), "0");
    EXPECT_EQ(calc->getDisplayM(), " ");
    EXPECT_EQ(calc->getDisplay1(), " ");
    // Still width 12 and nine digits.
    press("123456789");
    EXPECT_EQ(calc->getDisplay0(), "123,456,789");
}

TEST_F(CalculaterStartTest, UnclaimedTagsChangeNothingAndPlayNothing) {
    const CalculaterSnapshot before = CalculaterSnapshot::of(*calc);
    // 991000 and 991025 are the direct neighbours of the key range and would catch a bound that is
    // off by one.
    for (int value : {0, 991000, 991025, -1, 2000000000}) {
        calc->enter(static_cast<CalculaterTag>(value));
        EXPECT_EQ(CalculaterSnapshot::of(*calc), before) << value;
    }
    EXPECT_THAT(played(), IsEmpty());
    EXPECT_EQ(posts, 0);
}

TEST_F(CalculaterStartTest, WithoutDisplayConfigNoDigitIsAcceptedAndNumbersShowEmpty) {
    // A new configuration reformats the shown number at once, without a key press. The entry
    // itself is untouched, which is why 0 comes back below and not the refused 5.
    calc->setDisplayConfig(0, 0);
    EXPECT_EQ(calc->getDisplay0(), "");
    press("5");
    EXPECT_THAT(played(), ElementsAre("error.wav"));
    EXPECT_EQ(posts, 0);
    calc->setDisplayConfig(12, 9);
    EXPECT_EQ(calc->getDisplay0(), "0");
}

TEST_F(CalculaterStartTest, DisplayOperStringUsesTheMathSigns) {
    EXPECT_EQ(calc->displayOperString("*"), "\u00D7");
    EXPECT_EQ(calc->displayOperString("/"), "\u00F7");
    EXPECT_EQ(calc->displayOperString("+"), "+");
    EXPECT_EQ(calc->displayOperString("-"), "-");
    // Text that is no operator passes through unchanged.
    EXPECT_EQ(calc->displayOperString("abc"), "abc");
}

// ---- Number entry -----------------------------------------------------------

using CalculaterNumberEntryTest = CalculaterFixture;

struct EntryCase {
    // Digits and points are one key per character, even when written together; named keys such as
    // neg stand apart between spaces.
    const char* keys;
    const char* display0;
    const char* refused;  // the last "error input: " log line, or "" when none
};

TEST_F(CalculaterNumberEntryTest, TypedNumbersFollowTheEntryRules) {
    // The leading 0 counts towards the nine digits, so 0.12345678 is full and another digit is
    // refused. The sign key toggles at any point of the entry, and a digit after "-0" replaces the
    // zero, giving -5. Zeros typed after the point are kept as typed.
    const EntryCase cases[] = {
        {"007", "7", ""},
        {".", "0.", ""},
        {"..", "0.", "0.."},
        {"1.2.", "1.2", "1.2."},
        {"123456789", "123,456,789", ""},
        {"1234567890", "123,456,789", "1234567890"},
        {"0.12345678", "0.12345678", ""},
        {"0.123456789", "0.12345678", "0.123456789"},
        {"neg", "-", ""},
        {"neg 5", "-5", ""},
        {"neg 5 neg", "5", ""},
        {"neg .", "-0.", ""},
        {"neg 0 5", "-5", ""},
        {"neg neg", "0", ""},
        {"12.", "12.", ""},
        {"1234.5", "1,234.5", ""},
        {"0.500", "0.500", ""},
    };
    for (const EntryCase& c : cases) {
        calc->init();
        // A new capture for each row keeps refusals of earlier rows out of the search below.
        engine::LogCapture log;
        press(c.keys);
        EXPECT_EQ(calc->getDisplay0(), c.display0) << c.keys;
        std::string refused;
        // Later matches overwrite earlier ones, which leaves the last refusal. The log holds the
        // text the entry would have become, such as "0..", not the key.
        for (const std::string& line : log.lines()) {
            const std::string prefix = "error input: ";
            const std::string::size_type at = line.find(prefix);
            if (at != std::string::npos) {
                refused = line.substr(at + prefix.size());
            }
        }
        // Captured lines may carry their line ending, which the expected texts do not have.
        while (!refused.empty() && (refused.back() == '\n' || refused.back() == '\r')) {
            refused.pop_back();
        }
        EXPECT_EQ(refused, c.refused) << c.keys;
    }
}

TEST_F(CalculaterNumberEntryTest, ZerosAreSpokenButOnlyChangesArePosted) {
    press("0");
    EXPECT_EQ(calc->getDisplay0(), "0");
    // The display still reads 0, but the clear key has turned from AC to C. That is the change
    // behind the first post.
    EXPECT_EQ(calc->getDisplayAcStatus(), 1);
    EXPECT_EQ(posts, 1);
    press("0");
    EXPECT_EQ(posts, 1);  // 0 typed onto 0 changes nothing
    press("7");
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(calc->getDisplay0(), "7");
    // The second 0 changes nothing and is spoken all the same, because it was accepted.
    EXPECT_EQ(played(), englishClips("007"));
}

TEST_F(CalculaterNumberEntryTest, RefusedKeyPlaysErrorIsNotSpokenAndChangesNothing) {
    // Fills all nine digits, so the next digit has to be refused.
    press("123456789");
    forget();
    press("0");
    press(".");  // 123456789. is still nine digits: accepted
    press("5");
    EXPECT_EQ(calc->getDisplay0(), "123,456,789.");
    EXPECT_THAT(played(), ElementsAre("error.wav", "en_number_point.wav", "error.wav"));
    // The one post belongs to the point; the two refused digits post nothing.
    EXPECT_EQ(posts, 1);
}

TEST_F(CalculaterNumberEntryTest, EveryAcceptedKeyIsSpokenInTheChosenLanguage) {
    struct LanguageCase {
        KpCCSoundNumberLanguage language;
        std::vector<std::string> clips;
    };
    const LanguageCase cases[] = {
        {KpCCSoundNumberLanguageEnglish,
         {"en_number_neg.wav", "en_number_3.wav", "en_number_point.wav", "en_number_9.wav",
          "en_operator_plus.wav", "en_operator_equals.wav"}},
        {KpCCSoundNumberLanguageChinese,
         {"zh_number_neg.wav", "zh_number_3.wav", "zh_number_point.wav", "zh_number_9.wav",
          "zh_operator_plus.wav", "zh_operator_equals.wav"}},
        {KpCCSoundNumberLanguageNone, {}},
    };
    for (const LanguageCase& c : cases) {
        calc->setSoundLanguage(c.language);
        // init reads the voice settings again, so the language must already be stored by the
        // setter above.
        calc->init();
        forget();
        // No second number is typed, so "=" adds the displayed one to itself: -3.9 + -3.9 is -7.8.
        // The result is the same in all three languages, also with the voice off.
        press("neg 3.9 + =");
        EXPECT_EQ(played(), c.clips) << c.language;
        EXPECT_EQ(calc->getDisplay0(), "-7.8") << c.language;
    }
}

TEST_F(CalculaterNumberEntryTest, NumberAfterResultStartsANewEntry) {
    press("2 + 3 =");
    EXPECT_EQ(calc->getDisplay0(), "5");
    // After a result the sign key does not negate the 5; it opens a new entry with a bare minus.
    // The last operation stays on the second line.
    press("neg");
    EXPECT_EQ(calc->getDisplay0(), "-");
    EXPECT_EQ(calc->getDisplay1(), "+ 3");
    press("4");
    EXPECT_EQ(calc->getDisplay0(), "-4");
    // "=" with nothing pending repeats the last operation on the new entry: -4 + 3 is -1.
    press("=");
    EXPECT_EQ(calc->getDisplay0(), "-1");
}

// ---- Second display line ----------------------------------------------------

using CalculaterDisplayLineTest = CalculaterFixture;

TEST_F(CalculaterDisplayLineTest, LastOperationShowsOperatorAndNumber) {
    // The number on this line is formatted like the main display, with grouping and at most ten
    // decimals, and a negative one stands in brackets to keep its sign apart from the operator.
    // While an expression is pending only the operator shows, and a second operator replaces the
    // first. "5 =" has no operation to show.
    const std::pair<const char*, const char*> cases[] = {
        {"5 + 3 =", "+ 3"},
        {"6 / 2 neg =", "\u00F7 (-2)"},
        {"6 * 1234.5 =", "\u00D7 1,234.5"},
        {"1 / 3 = M+ 1 - MR =", "- 0.3333333333"},
        {"5 +", "+"},
        {"5 + *", "\u00D7"},
        {"5 =", " "},
    };
    for (const auto& c : cases) {
        calc->init();
        press(c.first);
        EXPECT_EQ(calc->getDisplay1(), c.second) << c.first;
    }
}

TEST_F(CalculaterDisplayLineTest, ErrorHidesTheAcStatus) {
    press("5 / 0 =");
    EXPECT_EQ(calc->getDisplay1(), "ERROR");
    EXPECT_EQ(calc->getDisplayAcStatus(), 0);  // the 0 typed had set it to C
}

// ---- Function keys ----------------------------------------------------------

using CalculaterFunctionKeyTest = CalculaterFixture;

TEST_F(CalculaterFunctionKeyTest, ClearActsAsCThenAsAc) {
    press("5 + 3");
    EXPECT_EQ(calc->getDisplayAcStatus(), 1);
    forget();
    press("C");
    EXPECT_EQ(calc->getDisplay0(), "0");
    // The 3 is gone but "5 +" is still pending. The key now reads AC, so the next press clears the
    // expression as well.
    EXPECT_EQ(calc->getDisplay1(), "+");  // C keeps the pending expression
    EXPECT_EQ(calc->getDisplayAcStatus(), 0);
    EXPECT_THAT(played(), ElementsAre("c.wav"));
    EXPECT_EQ(posts, 1);
    press("C");
    EXPECT_EQ(calc->getDisplay1(), " ");
    EXPECT_THAT(calc->getMidOperExpression(), IsEmpty());
    EXPECT_THAT(played(), ElementsAre("c.wav", "c.wav"));
    EXPECT_EQ(posts, 2);
}

TEST_F(CalculaterFunctionKeyTest, ClearResults) {
    // In the third row C removes the 3, then * takes the place of +, so the sum becomes 5 * 4 =
    // 20. In the second row nothing is left before the 4, and "=" returns it as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"5 + 3 C 4 =", "9"},     // C keeps 5 +
        {"5 + 3 C C 4 =", "4"},   // AC drops it
        {"5 + 3 C * 4 =", "20"},  // an operator after C replaces the pending one
        {"5 C", "0"},
    };
    for (const auto& c : cases) {
        calc->init();
        press(c.first);
        EXPECT_EQ(calc->getDisplay0(), c.second) << c.first;
    }
}

// The clear key shows C from the first accepted number key until a clear,
// or a delete that empties the entry; operator keys and MR leave it alone.
TEST_F(CalculaterFunctionKeyTest, ClearKeyStaysCUntilClearedOrDeleted) {
    struct ClearCase {
        const char* keys;
        int acStatus;
        // Shows which clear took place: C leaves this line standing, while AC blanks it.
        const char* lineAfterOneClear;
    };
    // Where the status is 1, the first clear removes the entry and leaves the line. In "1 del +"
    // the delete empties the entry, and in "4 M+ C MR +" the recall does not bring C back, so
    // there a single press already clears everything.
    const ClearCase cases[] = {
        {"5 + 3", 1, "+"},     {"5 +", 1, "+"},
        {"5 + 3 =", 1, "+ 3"}, {"5 + 3 = * 2 =", 1, "\u00D7 2"},
        {"1 del +", 0, " "},   {"4 M+ C MR +", 0, " "},
        {"5 / 0 =", 0, " "},  // the error state always clears everything
    };
    for (const ClearCase& c : cases) {
        calc->init();
        press(c.keys);
        EXPECT_EQ(calc->getDisplayAcStatus(), c.acStatus) << c.keys;
        press("C");
        EXPECT_EQ(calc->getDisplay0(), "0") << c.keys;
        EXPECT_EQ(calc->getDisplay1(), c.lineAfterOneClear) << c.keys;
        EXPECT_EQ(calc->getDisplayAcStatus(), 0) << c.keys;
        // From either status, two presses must reach the empty state.
        press("C");
        EXPECT_EQ(calc->getDisplay1(), " ") << c.keys;
        EXPECT_THAT(calc->getMidOperExpression(), IsEmpty()) << c.keys;
        EXPECT_THAT(calc->getLastOperation(), IsEmpty()) << c.keys;
    }
}

TEST_F(CalculaterFunctionKeyTest, DeleteRemovesTypedCharactersOnly) {
    press("12");
    forget();
    // 12 becomes 1 and the key keeps reading C; the next delete empties the entry to 0 and turns
    // it back to AC.
    press("del");
    EXPECT_EQ(calc->getDisplay0(), "1");
    EXPECT_EQ(calc->getDisplayAcStatus(), 1);
    press("del");
    EXPECT_EQ(calc->getDisplay0(), "0");
    EXPECT_EQ(calc->getDisplayAcStatus(), 0);
    EXPECT_EQ(posts, 2);
    press("del");
    EXPECT_EQ(posts, 2);  // nothing left to remove
    // The third delete removes nothing but is still heard: it counts as an accepted key, not as a
    // refused one.
    EXPECT_THAT(played(), ElementsAre("c.wav", "c.wav", "c.wav"));

    calc->init();
    press("7 + 8 =");
    forget();
    press("del");  // a result is not a typed number
    EXPECT_EQ(calc->getDisplay0(), "15");
    EXPECT_EQ(posts, 0);
}

TEST_F(CalculaterFunctionKeyTest, MemoryKeys) {
    // M+ leaves the entry open, so a 3 typed after "7 M+" makes 73. MR with an empty memory leaves
    // the entry alone, hence the 2 after MC. In the exact rows plain double arithmetic would show:
    // 10000000.1 - 10000000 comes out near 0.0999999996, which ten decimals would not hide.
    const std::pair<const char*, const char*> cases[] = {
        {"7 M+ MR", "7"},
        {"7 M+ 3", "73"},
        {"7 M+ C 3 M- MR", "4"},
        {"2 * 3 = M+ M+ C MR", "12"},
        {"12. M+ C MR", "12"},
        {"1 / 3 = M+ C MR", "0.3333333333"},
        {"2 M+ MC MR", "2"},
        // The register adds and subtracts exactly, as the operations do.
        {"10000000.1 M+ C 10000000 M- C MR", "0.1"},
        {"1234567.89 M+ C 1234567 M- C MR", "0.89"},
        {"99999999.9 M+ C 99999999 M- C MR", "0.9"},
    };
    for (const auto& c : cases) {
        calc->init();
        press(c.first);
        EXPECT_EQ(calc->getDisplay0(), c.second) << c.first;
    }
}

TEST_F(CalculaterFunctionKeyTest, MemoryMarkAndSounds) {
    press("MR");
    EXPECT_THAT(played(), ElementsAre("m.wav"));
    EXPECT_EQ(posts, 0);  // nothing to recall
    EXPECT_EQ(calc->getDisplay0(), "0");

    press("2 M+");
    EXPECT_EQ(calc->getDisplayM(), "M");
    // MC removes the mark along with the value, so the recall below has nothing to bring back and
    // the display stays 0.
    press("MC");
    EXPECT_EQ(calc->getDisplayM(), " ");
    press("C MR");
    EXPECT_EQ(calc->getDisplay0(), "0");
    press("M+");  // the register may hold 0 and still show the mark
    EXPECT_EQ(calc->getDisplayM(), "M");
    forget();
    // The register holds 0 at this point, and M- leaves it at 0. It is still heard and posted like
    // the three keys after it.
    press("M- MC M+ MR");
    EXPECT_THAT(played(), ElementsAre("m.wav", "m.wav", "m.wav", "m.wav"));
    EXPECT_EQ(posts, 4);
}

TEST_F(CalculaterFunctionKeyTest, RecalledNumberIsTypedAndCountsAgainstTheDigitLimit) {
    // The display rounds to ten decimals, but the recalled entry carries all its digits and is
    // therefore far over the limit of nine.
    press("1 / 7 = M+ C MR");
    EXPECT_EQ(calc->getDisplay0(), "0.1428571429");
    EXPECT_EQ(calc->getDisplayAcStatus(), 0);  // MR does not turn the key into C
    forget();
    press("5");  // already fifteen digits: refused
    EXPECT_THAT(played(), ElementsAre("error.wav"));
    press("neg");  // so is the sign key
    EXPECT_THAT(played(), ElementsAre("error.wav", "error.wav"));
    EXPECT_EQ(calc->getDisplay0(), "0.1428571429");
    EXPECT_EQ(posts, 0);
    // Operators are not part of the entry, so the digit limit does not stop them and the long
    // number can be calculated with.
    press("+ 1 =");
    EXPECT_EQ(calc->getDisplay0(), "1.1428571429");
}

// M+ and M- that would take the register out of the calculator's range are
// refused like other keys: error sound, no post, memory as it was.
TEST_F(CalculaterFunctionKeyTest, MemoryOutOfRangeIsRefused) {
    // 999999999 to the eleventh power, a tenth of the overflow limit 1e100.
    const std::string huge = "999999999 * = = = = = = = = = = ";
    // The first "=" in huge gives the square and each further one multiplies again, ending just
    // under 1e99. Ten times that is just under 1e100 and fits; an eleventh addition would give
    // about 1.1e100 and must be refused.
    const std::string plus10 = "M+ M+ M+ M+ M+ M+ M+ M+ M+ M+";
    const std::string minus10 = "M- M- M- M- M- M- M- M- M- M-";
    const std::pair<std::string, std::string> cases[] = {
        // keys that leave the register at its limit, the key that would pass it
        {huge + plus10, "M+"},
        {huge + minus10, "M-"},
        {huge + plus10 + " M- M+", "M+"},  // back under the limit and up again
    };
    for (const auto& [keys, refused] : cases) {
        calc->init();
        // This first pass only learns what the full register looks like when recalled. The keys
        // are then pressed again from the start, because clear and recall would have replaced the
        // displayed number that the refused key has to add.
        press(keys + " C MR");
        const std::string limit = calc->getDisplay0();
        // The second line still shows the repeated multiplication, so neither the power nor the
        // additions ended in OVERFLOW.
        ASSERT_EQ(calc->getDisplay1(), "× 999,999,999") << keys;  // no overflow on the way
        ASSERT_NE(limit, "0") << keys;

        calc->init();
        press(keys);
        const std::string shown = calc->getDisplay0();
        // The accepted memory keys have all been heard and posted, so they must be forgotten
        // before the refused one is judged.
        forget();
        press(refused);
        EXPECT_THAT(played(), ElementsAre("error.wav")) << keys;
        EXPECT_EQ(posts, 0) << keys;
        EXPECT_EQ(calc->getDisplay0(), shown) << keys;
        press("C MR");
        EXPECT_EQ(calc->getDisplay0(), limit) << keys;  // the register did not move
        EXPECT_EQ(calc->getDisplayM(), "M") << keys;
    }
}

TEST_F(CalculaterFunctionKeyTest, AcKeepsTheMemory) {
    // The entry stays open after M+, so the division is 95 / 0, while the memory holds 9.
    press("9 M+ 5 / 0 =");
    EXPECT_EQ(calc->getDisplay1(), "ERROR");
    press("C");
    EXPECT_EQ(calc->getDisplayM(), "M");
    EXPECT_EQ(calc->getDisplay1(), " ");
    press("MR");
    EXPECT_EQ(calc->getDisplay0(), "9");
}

TEST_F(CalculaterFunctionKeyTest, KeySoundsPlayOnceAtNormalPitchPanAndGain) {
    // The first point is accepted and spoken, the second refused. The four keys therefore give one
    // voice clip and three key sounds.
    press(". . C M+");
    std::vector<std::string> keySounds;
    for (const engine::AudioEngine::Call& call : audio.calls()) {
        // Leaves out calls that start no sound, and the English voice clips, which are not key
        // sounds.
        if (call.kind != engine::AudioEngine::Call::Play || call.file.rfind("en_", 0) == 0) {
            continue;
        }
        keySounds.push_back(call.file);
        EXPECT_FALSE(call.loop) << call.file;
        EXPECT_EQ(call.pitch, 1.0f) << call.file;
        EXPECT_EQ(call.pan, 0.0f) << call.file;
        EXPECT_EQ(call.gain, 1.0f) << call.file;
    }
    EXPECT_THAT(keySounds, ElementsAre("error.wav", "c.wav", "m.wav"));
}

TEST_F(CalculaterFunctionKeyTest, KeySoundsOffSilencesKeySoundsButNotTheVoice) {
    calc->setSoundEffect(false);
    // The second point, C, M+, del and MR would each make a key sound if these were on. MR brings
    // the 1 back after del, so there is a number to speak.
    press(". . C 1 M+ del MR speak");
    finishSpeaking();
    // The point, the 1, then the spoken phrase "one".
    EXPECT_THAT(played(), ElementsAre("en_number_point.wav", "en_number_1.wav", "en_number_1.wav"));
    EXPECT_FALSE(calc->getSoundEffect());
}

// ---- Error and overflow states ----------------------------------------------

using CalculaterErrorStateTest = CalculaterFixture;

TEST_F(CalculaterErrorStateTest, OnlyTheClearKeyLeavesErrorAndOverflow) {
    // In the last row each "=" multiplies by 999999999 once more. Eleven of them give the twelfth
    // power, about 1e108, which is past the limit of 1e100.
    const std::pair<const char*, const char*> toErrorOrOverflow[] = {
        {"5 / 0 =", "ERROR"},
        {"5 / 0 +", "ERROR"},
        {"999999999 * 999999999 = = = = = = = = = = =", "OVERFLOW"},
    };
    // All keys but clear, with 0 and 9 standing for the digits.
    const char* const refusedKeys[] = {"speak", "del", "0", "9",  ".",  "neg", "+", "-",
                                       "*",     "/",   "=", "MC", "MR", "M+",  "M-"};
    for (const auto& state : toErrorOrOverflow) {
        const char* const keys = state.first;
        calc->init();
        // Puts 4 into the memory beforehand, to show later that neither the failure nor the clear
        // touches it.
        press("4 M+ C");
        press(keys);
        ASSERT_EQ(calc->getDisplay1(), state.second) << keys;
        // Taken once per state and compared after each key, so a small change by an early key
        // would fail all the later comparisons too.
        const CalculaterSnapshot before = CalculaterSnapshot::of(*calc);
        for (const char* key : refusedKeys) {
            forget();
            press(key);
            EXPECT_EQ(CalculaterSnapshot::of(*calc), before) << keys << " then " << key;
            EXPECT_THAT(played(), ElementsAre("error.wav")) << keys << " then " << key;
            EXPECT_EQ(posts, 0) << keys << " then " << key;
        }
        calc->enter(static_cast<CalculaterTag>(991000));
        EXPECT_EQ(CalculaterSnapshot::of(*calc), before);
        forget();
        // The error state does not know the two steps of C and AC: one press drops the expression
        // and the last operation as well.
        press("C");
        EXPECT_EQ(calc->getDisplay0(), "0") << keys;
        EXPECT_EQ(calc->getDisplay1(), " ") << keys;
        EXPECT_EQ(calc->getDisplayM(), "M") << keys;
        EXPECT_EQ(calc->getDisplayAcStatus(), 0) << keys;
        EXPECT_THAT(calc->getMidOperExpression(), IsEmpty()) << keys;
        EXPECT_THAT(calc->getLastOperation(), IsEmpty()) << keys;
        EXPECT_THAT(played(), ElementsAre("c.wav"));
        EXPECT_EQ(posts, 1);
        // Shows that the calculator works again and that the register still holds its value: 4 + 1
        // is 5.
        press("MR + 1 =");
        EXPECT_EQ(calc->getDisplay0(), "5") << keys;
    }
}

// ---- The speak key and keys dropped while a phrase plays -------------------

using CalculaterSpeakTest = CalculaterFixture;

TEST_F(CalculaterSpeakTest, KeysAreDroppedWhileAPhrasePlays) {
    // The phrase reads the entry 1, while "42 +" waits. A dropped key that got through would spoil
    // the sum at the end.
    press("4 2 + 1");
    press("speak");
    EXPECT_EQ(playStarts, 1);
    ASSERT_TRUE(calc->isPlaying());
    const CalculaterSnapshot before = CalculaterSnapshot::of(*calc);
    forget();
    // The list includes C and speak itself. Dropped keys differ from refused ones in that not even
    // error.wav is heard.
    press("5 . neg * = C del MC MR M+ M- speak");
    EXPECT_EQ(CalculaterSnapshot::of(*calc), before);
    EXPECT_THAT(played(), IsEmpty());
    EXPECT_EQ(posts, 0);

    finishSpeaking();
    EXPECT_EQ(playEnds, 1);
    EXPECT_FALSE(calc->isPlaying());
    // The clip of the typed 1 was forgotten above, so this one comes from the phrase.
    EXPECT_EQ(played(), std::vector<std::string>{"en_number_1.wav"});
    // 42 + 1 gives 43, so the pending expression and the entry came through the phrase unharmed.
    press("=");
    EXPECT_EQ(calc->getDisplay0(), "43");
}

TEST_F(CalculaterSpeakTest, SpeakReadsTheDisplayedText) {
    const std::pair<const char*, const char*> cases[] = {
        // 1/3 is shown with ten decimals; those ten are what the voice reads.
        {"1 / 3 =", "0.3333333333"},
        {"1234.5", "1,234.5"},
        {"neg 42", "-42"},
        {"2 * 3 = + 1", "1"},
    };
    for (const auto& c : cases) {
        calc->init();
        press(c.first);
        // Typing the number was spoken key by key; without this those clips would stand before the
        // phrase.
        forget();
        engine::LogCapture log;
        press("speak");
        ASSERT_TRUE(calc->isPlaying()) << c.first;
        EXPECT_EQ(posts, 0) << c.first;  // speaking changes no display
        std::vector<std::string> expected;
        // The expected clips come from the same converter, fed with the displayed text. The test
        // thus checks that speak hands over exactly what is shown, grouping commas included, and
        // not which clips a number needs.
        ASSERT_TRUE(KpCCSoundNumber::shared()->numberToFilenameArrayInEnglish(c.second, expected))
            << c.first;
        finishSpeaking();
        EXPECT_EQ(played(), expected) << c.first;
        EXPECT_EQ(calc->getDisplay0(), c.second) << c.first;
        EXPECT_EQ(posts, 0) << c.first;
    }
}

TEST_F(CalculaterSpeakTest, UnreadableDisplayOrVoiceOffPlaysError) {
    // The product 1234567890 does not fit the display and appears in exponent form, which the
    // voice cannot read.
    press("123456789 * 10 =");
    EXPECT_EQ(calc->getDisplay0(), "1.235e+09");
    forget();
    press("speak");
    EXPECT_FALSE(calc->isPlaying());
    EXPECT_THAT(played(), ElementsAre("error.wav"));
    EXPECT_EQ(posts, 0);

    calc->setSoundLanguage(KpCCSoundNumberLanguageNone);
    // init drops the large result but keeps the voice off, because the setter has stored that
    // choice. The 7 is then accepted in silence, and the one sound comes from speak.
    calc->init();
    forget();
    press("7 speak");
    EXPECT_FALSE(calc->isPlaying());
    EXPECT_THAT(played(), ElementsAre("error.wav"));
}

// ---- Voice settings ---------------------------------------------------------

class CalculaterVoiceSettingsTest : public CalculaterFixture {
protected:
    // This override replaces the fixture's own TearDown, so it has to call it explicitly. The
    // system language is process-wide and would otherwise carry over into later tests.
    void TearDown() override {
        engine::Application::setSystemLanguageOverride("");
        CalculaterFixture::TearDown();
    }
    engine::MemorySettingsBackend* freshStore() {
        auto backend = std::make_unique<engine::MemorySettingsBackend>();
        // The store takes ownership in the next line, so the plain pointer is taken before the
        // move. It may be used only as long as the store keeps this backend.
        engine::MemorySettingsBackend* raw = backend.get();
        engine::SettingsStore::getInstance().setBackend(std::move(backend));
        return raw;
    }
};

TEST_F(CalculaterVoiceSettingsTest, DefaultsFollowTheSystemLanguage) {
    const std::pair<const char*, KpCCSoundNumberLanguage> cases[] = {
        {"zh", KpCCSoundNumberLanguageChinese},
        {"en", KpCCSoundNumberLanguageEnglish},
        {"fr", KpCCSoundNumberLanguageEnglish},
        {"ja", KpCCSoundNumberLanguageEnglish},
    };
    for (const auto& c : cases) {
        // An empty store for each row makes sure that init finds no saved language and has to
        // choose the default. Languages other than Chinese fall back to English, as fr and ja
        // show.
        freshStore();
        engine::Application::setSystemLanguageOverride(c.first);
        calc->init();
        EXPECT_EQ(calc->getSoundLanguage(), c.second) << c.first;
        EXPECT_TRUE(calc->getSoundEffect()) << c.first;
    }
}

TEST_F(CalculaterVoiceSettingsTest, SettersStoreAndFlush) {
    engine::MemorySettingsBackend* backend = freshStore();
    calc->setSoundLanguage(KpCCSoundNumberLanguageNone);
    // Each setter saves by itself, so the count goes up by one per call and a crash between them
    // would lose only the second setting.
    EXPECT_EQ(backend->getSaveCount(), 1);
    calc->setSoundEffect(false);
    EXPECT_EQ(backend->getSaveCount(), 2);
    const engine::SettingsBackend::Values saved = backend->load();
    ASSERT_EQ(saved.count("voice_language"), 1u);
    ASSERT_EQ(saved.count("voice_effect"), 1u);
    // The comparison covers the type too: the language is stored as an integer, the key sounds as
    // a boolean.
    EXPECT_EQ(saved.at("voice_language"), engine::Value(0));
    EXPECT_EQ(saved.at("voice_effect"), engine::Value(false));

    engine::Application::setSystemLanguageOverride("zh");  // must not win over the stored 0
    calc->init();
    // A stored 0 is a choice, not a missing value. If the two were confused, the default for zh
    // would turn the voice back on.
    EXPECT_EQ(calc->getSoundLanguage(), KpCCSoundNumberLanguageNone);
    EXPECT_FALSE(calc->getSoundEffect());
}

TEST_F(CalculaterVoiceSettingsTest, UnknownStoredLanguageIsKeptAndMeansVoiceOff) {
    freshStore();
    // Goes around the setter and writes to the store directly, as a settings file with an
    // unfamiliar value would.
    engine::SettingsStore::getInstance().setIntegerForKey("voice_language", 7);
    calc->init();
    EXPECT_EQ(static_cast<int>(calc->getSoundLanguage()), 7);
    forget();
    // The 3 and the plus are accepted without a clip, so the single error.wav is the answer to
    // speak. It is heard because key sounds are on by default in an otherwise empty store.
    press("3 + speak");
    EXPECT_FALSE(calc->isPlaying());
    EXPECT_THAT(played(), ElementsAre("error.wav"));
}

}  // namespace
