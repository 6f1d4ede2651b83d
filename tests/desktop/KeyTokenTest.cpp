/*
 * Exercises the two ways of turning typed tokens into calculator steps: KeyToken::parse, which
 * appends to a vector over several tokens, and KeyToken::forEachStep, which hands the steps of one
 * token to a callback. A step is either a key with its tag or a wait with a length in seconds and
 * tag 0. The tests cover splitting, refusal of bad input, and stopping part of the way.
 */
#include "desktop/KeyToken.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocalino {
namespace {

TEST(KeyToken, RunsWordsAndWaits) {
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(KeyToken::parse({"12+3=", "C", "del", "neg", "wait:0.5", "M+"}, &steps, &error))
        << error;
    std::vector<std::string> names;
    for (const auto& s : steps) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "+", "3", "=", "C", "back", "neg",
                                               "wait:0.5", "M+"}));
    EXPECT_EQ(steps[6].tag, CalculaterTagBack);
    EXPECT_TRUE(steps[8].isWait());
    EXPECT_DOUBLE_EQ(steps[8].waitSeconds, 0.5);

    // The last token is a complete UTF-8 times sign followed by a lone lead byte, so a good start
    // does not save a token whose end is cut off.
    for (const char* bad :
         {"12C", "1,2", "1y2", "wait:", "wait:-1", "wait:1e3", "Speak", "", "  ", "\xC3\x97\xC3"}) {
        // Starts from a filled vector, so the size check catches both a cleared list and a
        // leftover "1", which parses before the bad token is reached.
        std::vector<KeyStep> kept = steps;
        EXPECT_FALSE(KeyToken::parse({"1", bad}, &kept, &error)) << bad;
        EXPECT_EQ(kept.size(), steps.size()) << "steps untouched after " << bad;
        EXPECT_NE(error.find("valid keys"), std::string::npos) << error;
    }
}

// Spaces separate as between tokens; the signs people write for times and
// divide are those keys.
TEST(KeyToken, SpacesAndWrittenSigns) {
    const struct {
        const char* token;
        std::vector<int> tags;
    } cases[] = {
        {"12 + 3 =",
         {CalculaterTagNum1, CalculaterTagNum2, CalculaterTagPlus, CalculaterTagNum3,
          CalculaterTagEqual}},
        {" speak\t", {CalculaterTagSound}},
        {"1 speak M+", {CalculaterTagNum1, CalculaterTagSound, CalculaterTagMPlus}},
        {"2x3", {CalculaterTagNum2, CalculaterTagTimes, CalculaterTagNum3}},
        {"2X3", {CalculaterTagNum2, CalculaterTagTimes, CalculaterTagNum3}},
        {"2\u00D73", {CalculaterTagNum2, CalculaterTagTimes, CalculaterTagNum3}},
        {"6:2", {CalculaterTagNum6, CalculaterTagDivide, CalculaterTagNum2}},
        {"6\u00F72", {CalculaterTagNum6, CalculaterTagDivide, CalculaterTagNum2}},
        {"wait:1 5", {0, CalculaterTagNum5}},
    };
    for (const auto& c : cases) {
        std::vector<KeyStep> steps;
        std::string error;
        ASSERT_TRUE(KeyToken::parse({c.token}, &steps, &error)) << c.token << ": " << error;
        std::vector<int> tags;
        // A wait contributes 0 here, which is why "wait:1 5" is expected as 0 followed by the tag
        // of 5.
        for (const auto& s : steps) tags.push_back(s.tag);
        EXPECT_EQ(tags, c.tags) << c.token;
    }
}

// The steps come one at a time, and a visitor can stop the walk.
TEST(KeyToken, StepsAreVisitedInOrderWithoutBeingKept) {
    std::string names, error;
    int visits = 0;
    ASSERT_TRUE(KeyToken::forEachStep(
        "12\u00D73 speak",
        [&](const KeyStep& step) {
            names += step.name + ",";
            // Returns false on the fourth visit, so "speak", the fifth step, is not delivered. The
            // walk still returns true: stopping early is no error.
            return ++visits < 4;
        },
        &error));
    EXPECT_EQ(names, "1,2,\u00D7,3,");
    // A bad part after good ones: the good ones were seen, the error names the token.
    visits = 0;
    // This visitor never asks to stop, as the count is above zero from the first visit, so the
    // false result can come only from the "y".
    EXPECT_FALSE(KeyToken::forEachStep(
        "12 y", [&](const KeyStep&) { return ++visits > 0; }, &error));
    EXPECT_EQ(visits, 2);
    EXPECT_NE(error.find("\"12 y\""), std::string::npos) << error;
}

}  // namespace
}  // namespace vocalino
