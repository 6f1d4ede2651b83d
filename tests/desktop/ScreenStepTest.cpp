/*
 * Checks the parser for screen scripts, which mix calculator keys with taps at a point, waits and
 * the window's back key. Each step has a kind, and the tag, coordinates or seconds matter
 * according to it. One test follows a full script into its steps, the other feeds bad tokens and
 * looks at the error and the untouched output.
 */
#include "desktop/ScreenStep.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocalino {
namespace {

using Kind = ScreenStep::Kind;

TEST(ScreenStepParser, KeysTapsWaitsAndTheBackKey) {
    std::vector<ScreenStep> steps;
    std::string error;
    ASSERT_TRUE(ScreenStepParser::parse(
        {"1+", "tap:26,452", "tap:-3.5,0.25", "wait:1.5", "back", "del", "speak"}, &steps, &error))
        << error;
    // Seven tokens make eight steps because "1+" is two keys. This must stop the test on a
    // mismatch, since the loop below indexes expected by the number of steps.
    ASSERT_EQ(steps.size(), 8u);
    const struct {
        Kind kind;
        int tag;
    } expected[] = {
        {Kind::Key, CalculaterTagNum1},
        {Kind::Key, CalculaterTagPlus},
        {Kind::Tap, 0},
        {Kind::Tap, 0},
        {Kind::Wait, 0},
        {Kind::Back, 0},
        {Kind::Key, CalculaterTagBack},
        {Kind::Key, CalculaterTagSound},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].tag, expected[i].tag) << i;
    }
    EXPECT_EQ(steps[2].x, 26);
    EXPECT_EQ(steps[2].y, 452);
    // Exact comparison works because -3.5 and 0.25 have exact binary forms.
    EXPECT_EQ(steps[3].x, -3.5f);
    EXPECT_EQ(steps[3].y, 0.25f);
    EXPECT_DOUBLE_EQ(steps[4].seconds, 1.5);
}

TEST(ScreenStepParser, BadTokensAreNamedAndLeaveTheStepsAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap:", "bad tap"},       {"tap:1", "bad tap"},     {"tap:1,", "bad tap"},
        {"tap:,2", "bad tap"},     {"tap:1,2,3", "bad tap"}, {"tap:1e3,2", "bad tap"},
        {"tap:inf,2", "bad tap"},  {"tap:--1,2", "bad tap"}, {"tap:1.2.3,4", "bad tap"},
        {"wait:x", "bad wait"},    {"wait:-1", "bad wait"},  {"12y", "unknown token"},
        {"Back", "unknown token"}, {"", "unknown token"},
    };
    for (const auto& [token, reason] : cases) {
        // Two steps are there beforehand and "1" is valid, so a size of 3 would mean that the good
        // token was kept despite the failure.
        std::vector<ScreenStep> steps(2);
        std::string error;
        EXPECT_FALSE(ScreenStepParser::parse({"1", token}, &steps, &error)) << token;
        EXPECT_EQ(steps.size(), 2u) << token;
        EXPECT_NE(error.find(reason), std::string::npos) << token << ": " << error;
        EXPECT_NE(error.find(std::string("\"") + token + "\""), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vocalino
