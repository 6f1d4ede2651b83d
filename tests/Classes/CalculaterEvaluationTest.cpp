/*
 * Drives the shared calculator with scripted key presses, then calls its evaluation and
 * number-text functions directly. A key string runs through press() into enter(), which updates
 * the two expression lists, the two display lines, the spoken clips and the change notifications
 * that the tests read back. The calculator is one shared object, so table loops call init()
 * between rows, and forget() where clips or posts are counted. The later tests feed token lists
 * and number texts straight to the steps behind those results: infix to postfix, evaluation,
 * typing, formatting and range.
 */
#include "CalculaterFixture.h"

#include "engine/base/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Splits on whitespace only, so "-1.5e+20" stays one token and its sign is never taken for an
// operator. An empty text gives an empty list, which the evaluation tests use as input.
std::list<std::string> tokens(const std::string& text) {
    std::list<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

using CalculaterSequenceTest = CalculaterFixture;

// display0 is the expected number line and display1 the expected operation line; keys also serves
// as the failure message, so a broken row names itself.
struct SequenceCase {
    const char* keys;
    const char* display0;
    const char* display1;
};

// Each sequence starts from the start state; the clips are one per key.
TEST_F(CalculaterSequenceTest, WorkedSequences) {
    // An equals key with nothing new typed repeats the last operation: 2 + 3 * 4 gives 14, and the
    // second one gives 14 * 4 = 56. A number typed in between replaces the left side, so 1 gives 1
    // * 4 = 4. In "5 + =" the missing operand is the 5 itself, and in "2 + * 3" the later operator
    // replaces the earlier one.
    const SequenceCase cases[] = {
        {"2 + 3 *", "3", "\u00D7"},
        {"2 + 3 * 4 =", "14", "\u00D7 4"},
        {"2 + 3 * 4 = =", "56", "\u00D7 4"},
        {"2 + 3 * 4 = 1 =", "4", "\u00D7 4"},
        {"5 + =", "10", "+ 5"},
        {"5 / 0 =", "0", "ERROR"},
        {"2 + * 3 =", "6", "\u00D7 3"},
        {"1 / 3 * 3 =", "1", "\u00D7 3"},
    };
    for (const SequenceCase& c : cases) {
        calc->init();
        // The clip record grows with each press(), so without this the second row would be
        // compared with the clips of both rows.
        forget();
        press(c.keys);
        EXPECT_EQ(calc->getDisplay0(), c.display0) << c.keys;
        EXPECT_EQ(calc->getDisplay1(), c.display1) << c.keys;
        EXPECT_EQ(played(), englishClips(c.keys)) << c.keys;
    }
}

TEST_F(CalculaterSequenceTest, RunningResultsAndRepeatedEquals) {
    // An operator key shows only what it has settled. In "2 + 3 * 4 /" that is 3 * 4 = 12, while 2
    // + still waits; after "8 +" the whole 2 + 12 / 8 = 3.5 can be shown. C drops just the typed 3
    // in "5 + 3 C =", leaving 5 + 0. With no operation to repeat, "7 = =" stays 7 and the
    // operation line is a single space, not an empty text.
    const SequenceCase cases[] = {
        {"=", "0", " "},
        {"2 + 3 -", "5", "-"},
        {"2 * 3 +", "6", "+"},
        {"1 + 2 * 3 -", "7", "-"},
        {"2 - 3 -", "-1", "-"},
        {"2 + 3 * 4 /", "12", "\u00F7"},
        {"2 + 3 * 4 / 8 +", "3.5", "+"},
        {"2 - 3 - 4 =", "-5", "- 4"},
        {"8 / 4 / 2 =", "1", "\u00F7 2"},
        {"0.1 + 0.2 =", "0.3", "+ 0.2"},
        {"5 / 0 +", "0", "ERROR"},
        {"1 + 5 / 0 * 2 =", "0", "ERROR"},
        {"2 * 3 = =", "18", "\u00D7 3"},
        {"2 * 3 = 4 =", "12", "\u00D7 3"},
        {"2 * 3 = + 1 =", "7", "+ 1"},
        {"7 = =", "7", " "},
        {"neg =", "0", " "},
        {"5 + 3 C =", "5", "+ 0"},
        {"1 / 3 =", "0.3333333333", "\u00F7 3"},
        {"2 / 3 =", "0.6666666667", "\u00F7 3"},
        {"1234567 * 99 =", "122,222,133", "\u00D7 99"},
    };
    for (const SequenceCase& c : cases) {
        calc->init();
        press(c.keys);
        EXPECT_EQ(calc->getDisplay0(), c.display0) << c.keys;
        EXPECT_EQ(calc->getDisplay1(), c.display1) << c.keys;
    }
}

// Results are the decimal answers, also where binary doubles would show
// their error after cancellation; the rounding to 15 digits happens once per
// operation.
TEST_F(CalculaterSequenceTest, DecimalResultsWithoutBinaryError) {
    // Plain doubles give about 0.0999999996 for 10000000.1 - 10000000, which ten shown digits
    // would reveal. The last row shows the rounding that does remain: 1 / 3 is kept as
    // 0.333333333333333, times 3 is 0.999999999999999, and minus 1 leaves -1e-15.
    const SequenceCase cases[] = {
        {"10000000.1 - 10000000 =", "0.1", "- 10,000,000"},
        {"1234567.89 - 1234567 =", "0.89", "- 1,234,567"},
        {"99999999.9 - 99999999 =", "0.9", "- 99,999,999"},
        {"10000000.1 - 10000000 +", "0.1", "+"},
        {"10000000.1 - 10000000 = * 3 =", "0.3", "\u00D7 3"},
        {"5 + 10000000.1 - 10000000 - 5 =", "0.1", "- 5"},
        {"0.1 + = =", "0.3", "+ 0.1"},
        {"1 / 3 * 3 - 1 =", "-1e-15", "- 1"},
    };
    for (const SequenceCase& c : cases) {
        calc->init();
        press(c.keys);
        EXPECT_EQ(calc->getDisplay0(), c.display0) << c.keys;
        EXPECT_EQ(calc->getDisplay1(), c.display1) << c.keys;
    }

    // Typed X.d - X for random X of up to eight digits.
    std::mt19937 rng(343);
    // The fixed seed repeats the same hundred numbers on each run, so a failure can be reproduced.
    for (int n = 0; n < 100; ++n) {
        // The range is 1 to 99999999. Eight digits plus the one decimal make nine, the most that
        // can be typed, so no key of the number is refused.
        const std::string whole = std::to_string(1 + rng() % 99999999);
        // Runs from 1 to 9; a zero would make the expected text "0.0", which is not how a zero
        // result is shown.
        const std::string digit(1, static_cast<char>('1' + rng() % 9));
        calc->init();
        press(whole + "." + digit + " - " + whole + " =");
        ASSERT_EQ(calc->getDisplay0(), "0." + digit) << whole << "." << digit;
    }

    double result = -99.0;
    EXPECT_TRUE(calc->calcSuffixOperExpression(tokens("10000000.1 10000000 - 3 *"), result));
    // Compared exactly on purpose: binary 0.1 * 3 gives 0.30000000000000004, which a tolerance
    // would let through.
    EXPECT_EQ(result, 0.3);
}

// A failed or out-of-range evaluation still speaks its key and posts the
// change, like any other operator key.
TEST_F(CalculaterSequenceTest, FailedEvaluationIsStillSpokenAndPosted) {
    // In the last row the first equals key gives about 1e18 and the ten after it multiply by about
    // 1e9 each, reaching 1e108. ERROR comes with a 0 on the number line, while OVERFLOW leaves the
    // result there.
    const SequenceCase cases[] = {
        {"5 / 0 +", "0", "ERROR"},
        {"2 / 0 *", "0", "ERROR"},
        {"1 + 5 / 0 =", "0", "ERROR"},
        {"999999999 * 999999999 = = = = = = = = = = =", "1e+108", "OVERFLOW"},
    };
    for (const SequenceCase& c : cases) {
        calc->init();
        forget();
        press(c.keys);
        EXPECT_EQ(calc->getDisplay0(), c.display0) << c.keys;
        EXPECT_EQ(calc->getDisplay1(), c.display1) << c.keys;
        EXPECT_EQ(played(), englishClips(c.keys)) << c.keys;
        // calculaterKeys() counts real keys, not words, so "999999999" stands for nine posts.
        EXPECT_EQ(posts, static_cast<int>(calculaterKeys(c.keys).size())) << c.keys;
    }
}

TEST_F(CalculaterSequenceTest, OperatorKeysLeaveTheExpressionEndingWithThem) {
    // The second * replaces the first instead of adding a token, so the list never holds two
    // operators in a row.
    press("2 + 3 * *");
    EXPECT_THAT(calc->getMidOperExpression(), ElementsAre("2", "+", "3", "*"));
    EXPECT_THAT(calc->getLastOperation(), IsEmpty());
    // The minus replaces the waiting *, so 2 + 3 - 4 = 1 is evaluated. The equals key empties the
    // expression and keeps "- 4" for a repeat.
    press("- 4 =");
    EXPECT_THAT(calc->getMidOperExpression(), IsEmpty());
    EXPECT_THAT(calc->getLastOperation(), ElementsAre("-", "4"));
    EXPECT_EQ(calc->getDisplay0(), "1");
    // An operator straight after equals starts a new expression from the result and forgets the
    // operation kept for repeating.
    press("*");
    EXPECT_THAT(calc->getMidOperExpression(), ElementsAre("1", "*"));
    EXPECT_THAT(calc->getLastOperation(), IsEmpty());
}

TEST_F(CalculaterSequenceTest, TypedNumbersBecomeTidyTokens) {
    // A number is tidied when the operator key takes it over: leading zeros go, the trailing zero
    // of 7.50 stays, a lone point becomes 0 and a lone sign becomes -0.
    press("007.50 + neg + . + neg . *");
    EXPECT_THAT(calc->getMidOperExpression(),
                ElementsAre("7.50", "+", "-0", "+", "0", "+", "-0", "*"));
    press("12. =");
    EXPECT_THAT(calc->getLastOperation(), ElementsAre("*", "12"));
    // After equals, typing starts a fresh expression, so nothing of the earlier one may appear in
    // front of -7.5.
    press("neg 0 0 7.5 -");
    EXPECT_THAT(calc->getMidOperExpression(), ElementsAre("-7.5", "-"));
}

TEST_F(CalculaterSequenceTest, EachKeyPostsOnceAndLogsTheExpression) {
    engine::LogCapture log;
    press("5 + 3 *");
    EXPECT_EQ(posts, 4);
    EXPECT_TRUE(log.contains("expression:[ 5 +]"));
    EXPECT_TRUE(log.contains("expression:[ 5 + 3 *]"));
    press("2 =");
    EXPECT_EQ(posts, 6);
    EXPECT_TRUE(log.contains("expression:[ 5 + 3 * 2]"));
    // The repeated equals key builds a real expression from the result 5 + 3 * 2 = 11 and the kept
    // "* 2", and logs it like a typed one.
    press("=");
    EXPECT_TRUE(log.contains("expression:[ 11 * 2]"));
    EXPECT_EQ(calc->getDisplay0(), "22");
}

TEST_F(CalculaterSequenceTest, OverflowAfterRepeatedMultiplication) {
    press("999999999 * 999999999 =");
    EXPECT_EQ(calc->getDisplay0(), "1e+18");
    EXPECT_EQ(calc->getDisplay1(), "\u00D7 999,999,999");
    // The first result is about 1e18, so nine more multiplications by about 1e9 reach just under
    // 1e99, still inside the range. The tenth, after the loop, passes 1e100.
    for (int i = 1; i <= 9; ++i) {
        press("=");
        ASSERT_EQ(calc->getDisplay1(), "\u00D7 999,999,999") << "after " << i << " more";
    }
    press("=");
    EXPECT_EQ(calc->getDisplay1(), "OVERFLOW");
    // The result's text stays on the display: about 10^108.
    const std::string shown = calc->getDisplay0();
    EXPECT_NE(shown.find("e+108"), std::string::npos) << shown;
}

TEST_F(CalculaterSequenceTest, StoredResultKeepsFifteenDigits) {
    // Shown as 1e+18, stored as 9.99999998e+17: M+ and MR bring the stored text back.
    press("999999999 * 999999999 = M+ C MR");
    EXPECT_EQ(calc->getDisplay0(), "1e+18");
    // The product rounds to 9.99999998e+17 at 15 digits, so the difference is exactly 0. Had MR
    // brought back the shown 1e+18, 2000000000 would be left over.
    press("- 999999999 * 999999999 =");
    EXPECT_EQ(calc->getDisplay0(), "0");
}

TEST_F(CalculaterSequenceTest, TinyResultsOverflowToo) {
    press("0.00000001 * 0.00000001 =");  // 10^-16
    // Each repeat divides by 10^8: ten of them take 10^-16 to 10^-96, and the eleventh falls below
    // the lower limit near 10^-100.
    for (int i = 1; i <= 10; ++i) {
        press("=");
        ASSERT_EQ(calc->getDisplay1(), "\u00D7 0.00000001") << "after " << i << " more";
    }
    EXPECT_EQ(calc->getDisplay0(), "1e-96");
    press("=");  // 10^-104
    EXPECT_EQ(calc->getDisplay1(), "OVERFLOW");
}

// A result beyond the double range is an overflow, also in the middle of an
// expression (its text would otherwise read back as 0).
TEST_F(CalculaterSequenceTest, ResultBeyondTheDoubleRangeOverflows) {
    // The product 1e15 is stored as the text 1e+15. Typing 99 after MR extends that text to
    // 1e+1599, far beyond what a double holds, so a few keys are enough to reach infinity.
    const char* const cases[] = {
        "100000000 * 10000000 = M+ C MR * MR 99 =",
        "100000000 * 10000000 = M+ C 1 - MR * MR 99 =",
        "100000000 * 10000000 = M+ C 1 - MR 99 * 2 =",
    };
    for (const char* keys : cases) {
        calc->init();
        press(keys);
        EXPECT_EQ(calc->getDisplay1(), "OVERFLOW") << keys;
    }
    double result = 0.0;
    // 1e300 * 1e300 is infinite, and 1 minus it is negative infinity. The evaluation still returns
    // true: overflow is not a failure here, so a caller has to ask isOverflowNumber() as well.
    EXPECT_TRUE(calc->calcSuffixOperExpression(tokens("1 1e+300 1e+300 * -"), result));
    EXPECT_TRUE(std::isinf(result));
    EXPECT_TRUE(calc->isOverflowNumber(result));
}

// ---- The evaluation functions ------------------------------------------------

using CalculaterTokenTest = CalculaterFixture;

TEST_F(CalculaterTokenTest, OperatorTables) {
    // Only the four arithmetic keys have an operator token.
    for (int tag = CalculaterTagNone; tag <= CalculaterTagMMinus + 1; ++tag) {
        const char* expected = "";
        switch (tag) {
            case CalculaterTagPlus:
                expected = "+";
                break;
            case CalculaterTagMinus:
                expected = "-";
                break;
            case CalculaterTagTimes:
                expected = "*";
                break;
            case CalculaterTagDivide:
                expected = "/";
                break;
            default:
                break;
        }
        EXPECT_EQ(calc->operTagToString(static_cast<CalculaterTag>(tag)), expected) << tag;
    }

    // "(" ranks below the arithmetic operators, so none of them can reach past it. ")" shares 0
    // with numbers and the empty text, so a priority of 0 does not tell an operator from a number;
    // isValidOperString() does.
    const std::pair<const char*, int> priorities[] = {{"*", 20}, {"/", 20}, {"+", 10}, {"-", 10},
                                                      {"(", 1},  {")", 0},  {"5", 0},  {"", 0}};
    for (const auto& p : priorities) {
        EXPECT_EQ(calc->operComparePriority(p.first), p.second) << p.first;
    }
    // The result is the difference of the two priorities, 20 - 10 here, so its sign tells which
    // operator binds tighter and 0 means equal rank.
    EXPECT_EQ(calc->operCompare("*", "+"), 10);
    EXPECT_EQ(calc->operCompare("-", "/"), -10);
    EXPECT_EQ(calc->operCompare("+", "-"), 0);
    for (const char* op : {"+", "-", "*", "/", "(", ")"}) {
        EXPECT_TRUE(calc->isValidOperString(op));
    }
    for (const char* text : {"", "=", "x", "++", "5"}) {
        EXPECT_FALSE(calc->isValidOperString(text));
    }
}

TEST_F(CalculaterTokenTest, SettledTail) {
    // The part reaches back from the trailing operator over operators of equal or higher rank. In
    // "1 + 2 * 3 / 4 *" it stops at the +, leaving 2 * 3 / 4. Pressed as keys, "2 + 3 *" shows the
    // value of this same part, 3.
    const std::pair<const char*, const char*> cases[] = {
        {"2 + 3 *", "3"},
        {"2 * 3 +", "2 * 3"},
        {"1 + 2 * 3 -", "1 + 2 * 3"},
        {"2 - 3 -", "2 - 3"},
        {"1 + 2 * 3 / 4 *", "2 * 3 / 4"},
        {"5 +", "5"},
        // The walk stops at "(" as at any lower-priority operator.
        {"( 1 + 2 ) *", "1 + 2 )"},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a function that appends to the list, or leaves it alone, fails
        // the comparison.
        std::list<std::string> part = tokens("stale");
        ASSERT_TRUE(calc->getPartMidOperExpressionInHighestPriority(tokens(c.first), part))
            << c.first;
        EXPECT_EQ(part, tokens(c.second)) << c.first;
    }
    std::list<std::string> part = tokens("stale");
    // A ")" without its "(" is refused, and the output list is emptied rather than left stale.
    EXPECT_FALSE(calc->getPartMidOperExpressionInHighestPriority(tokens("1 ) *"), part));
    EXPECT_THAT(part, IsEmpty());
}

TEST_F(CalculaterTokenTest, InfixToPostfix) {
    // Operators of equal rank must come out left to right: 8 / 4 / 2 becomes 8 4 / 2 /, which is
    // 1, where 8 4 2 / / would be 4. Parentheses only steer the order and do not appear in the
    // postfix list.
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * 3", "1 2 3 * +"}, {"1 * 2 + 3", "1 2 * 3 +"},     {"8 / 4 / 2", "8 4 / 2 /"},
        {"2 - 3 - 4", "2 3 - 4 -"}, {"( 1 + 2 ) * 3", "1 2 + 3 *"}, {"1 - ( 2 - 3 )", "1 2 3 - -"},
        {"-1.5e+20", "-1.5e+20"},
    };
    for (const auto& c : cases) {
        std::list<std::string> suffix;
        ASSERT_TRUE(calc->getSuffixOperExpression(tokens(c.first), suffix)) << c.first;
        EXPECT_EQ(suffix, tokens(c.second)) << c.first;
    }
    std::list<std::string> suffix;
    // Both kinds of unbalanced parentheses fail, the extra ")" and the "(" that is never closed.
    EXPECT_FALSE(calc->getSuffixOperExpression(tokens("1 + 2 )"), suffix));
    EXPECT_FALSE(calc->getSuffixOperExpression(tokens("( 1 + 2"), suffix));
    engine::LogCapture log;
    // The conversion refuses a token that is neither number nor operator, whereas the postfix
    // evaluation below skips it.
    EXPECT_FALSE(calc->getSuffixOperExpression(tokens("1 + x"), suffix));
    EXPECT_TRUE(log.contains("[getSuffixOperExpression] unknown value: x"));
}

TEST_F(CalculaterTokenTest, PostfixEvaluation) {
    struct EvalCase {
        const char* postfix;
        bool ok;
        double result;
    };
    // Rounding follows each step, so 1 3 / 3 * gives 0.999999999999999 and not 1. Division by
    // zero, a missing operand and an empty list all return false with the result set to 0.
    const EvalCase cases[] = {
        {"1 2 3 * +", true, 7.0},
        {"0.1 0.2 +", true, 0.3},  // 15 significant digits, not 0.30000000000000004
        {"1 3 / 3 *", true, 0.999999999999999},
        {"5 0 /", false, 0.0},
        {"0 5 /", true, 0.0},
        {"1 +", false, 0.0},
        {"", false, 0.0},
        {"4 junk 2 -", true, 2.0},  // other texts are skipped
        {"2 3", true, 2.0},         // the bottom entry is the result
    };
    for (const EvalCase& c : cases) {
        // A start value that no row expects shows whether the function wrote its result, on
        // failure too.
        double result = -99.0;
        EXPECT_EQ(calc->calcSuffixOperExpression(tokens(c.postfix), result), c.ok) << c.postfix;
        EXPECT_EQ(result, c.result) << c.postfix;
    }
    double result = -99.0;
    EXPECT_TRUE(calc->calcMidOperExpression(tokens("1 + 2 * 3 - 4 / 8"), result));
    EXPECT_EQ(result, 6.5);
    // The open parenthesis already fails the conversion to postfix; the result must still become 0
    // and not keep the 6.5 from the call before.
    EXPECT_FALSE(calc->calcMidOperExpression(tokens("1 + ( 2"), result));
    EXPECT_EQ(result, 0.0);
}

// ---- Number text ------------------------------------------------------------

using CalculaterNumberTextTest = CalculaterFixture;

TEST_F(CalculaterNumberTextTest, DisplayNumberStringTable) {
    // Twelve characters include sign, point and separators: -123,456,789 just fits, while
    // 1234567890 would need 13 with its separators and turns to an exponent. Text that fits keeps
    // its digits, so 0.500 and the half-typed "12." and "-" are not tidied.
    const std::pair<const char*, const char*> cases[] = {
        {"123456789", "123,456,789"},
        {"1234.5", "1,234.5"},
        {"0.500", "0.500"},
        {"0.333333333333333", "0.3333333333"},
        {"0.000123456789", "0.0001234568"},
        {"1234567890", "1.235e+09"},
        {"100000000000000", "1e+14"},
        {"-123456789", "-123,456,789"},
        {"-99999999999.5", "-1e+11"},
        {"1e+50", "1e+50"},
        {"-", "-"},
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"-1000.25", "-1,000.25"},
        {"99999999999", "1e+11"},
        {"999999999.5", "1e+09"},
        {"-1.5e-07", "-1.5e-07"},
        {"12.", "12."},
        {"-0.", "-0."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->displayNumberString(c.first, 12, true), c.second) << c.first;
    }
}

TEST_F(CalculaterNumberTextTest, DisplayNumberStringWidthAndGrouping) {
    for (const char* text : {"", "0", "5", "-", "123456789", "1e+50"}) {
        EXPECT_EQ(calc->displayNumberString(text, 0, true), "") << text;
        EXPECT_EQ(calc->displayNumberString(text, -3, false), "") << text;
    }
    // Without separators the exponent form uses the full width: 1.234568e+12 is exactly twelve
    // characters.
    EXPECT_EQ(calc->displayNumberString("123456789", 12, false), "123456789");
    EXPECT_EQ(calc->displayNumberString("1234567890123", 12, false), "1.234568e+12");
    EXPECT_EQ(calc->displayNumberString("12", 1, true), "");  // no digit left to spend
    EXPECT_EQ(calc->displayNumberString("7", 1, true), "7");
    // Grouped, 1,234 needs five characters, and so does 1e+03, so nothing fits in four and the
    // text is empty.
    EXPECT_EQ(calc->displayNumberString("1234", 4, true), "");
    EXPECT_EQ(calc->displayNumberString("1234.6", 6, true), "1,235");
}

// Rounding to fewer digits may carry into a new thousands group; the
// separators then follow the rounded number.
TEST_F(CalculaterNumberTextTest, RoundingCarryGetsItsSeparator) {
    // In the first row 999,999.9999999 is too long for twelve characters, and rounding carries it
    // to 1000000. Separators placed before rounding would be wrong for the extra digit.
    const std::pair<const char*, const char*> cases[] = {
        {"999999.9999999", "1,000,000"},
        {"-999999.9999999", "-1,000,000"},
        {"999.9999999999", "1,000"},
        {"999999999.99", "1e+09"},  // not 1000,000,000
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->displayNumberString(c.first, 12, true), c.second) << c.first;
    }
    // Nine typed digits cannot spell 999999.9999999, so the sum of two shorter numbers produces
    // it.
    press("999999.99 + 0.0099999 =");
    EXPECT_EQ(calc->getDisplay0(), "1,000,000");
}

TEST_F(CalculaterNumberTextTest, InputtingTidy) {
    // The number is still being typed, so a lone sign, an open point and the zeros after a point
    // must survive; only surplus leading zeros go.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},      {"00", "0"}, {"05", "5"},    {".", "0."},      {"-05", "-5"},
        {"-.", "-0."}, {"-", "-"},  {"0.0", "0.0"}, {"000.5", "0.5"}, {"120", "120"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->formatInputtingNumberString(c.first), c.second) << c.first;
    }
}

TEST_F(CalculaterNumberTextTest, InputtingAccepted) {
    // The limit of nine counts digits, including a leading 0 but not sign or point: -0.12345678
    // has nine and passes, 0.123456789 has ten and fails.
    for (const char* text : {"", "-", "123456789", "-0.12345678", "1.5e+20", "0."}) {
        EXPECT_TRUE(calc->isAcceptedInputtingNumberString(text)) << text;
    }
    for (const char* text : {"1234567890", "--5", "1.2.", "-1-", "0.123456789"}) {
        EXPECT_FALSE(calc->isAcceptedInputtingNumberString(text)) << text;
    }
}

TEST_F(CalculaterNumberTextTest, InputtedTidy) {
    // This is the finished form, unlike the typing form above: an open point is dropped and a lone
    // sign becomes -0. Empty stays empty, so "nothing typed" remains distinct from 0, while
    // unreadable text becomes 0.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"12.", "12"},    {"-", "-0"}, {"-.", "-0"},           {"-007.50", "-7.50"},
        {"0.5", "0.5"}, {"0.50", "0.50"}, {"5.", "5"}, {"1.5e+20", "1.5e+20"}, {"007", "7"},
        {".5", "0.5"},  {"-.5", "-0.5"},  {"0", "0"},  {"-0", "-0"},           {"abc", "0"},
        {"1e5e5", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc->formatInputtedNumberString(c.first), c.second) << c.first;
    }
}

TEST_F(CalculaterNumberTextTest, ValidNumberTokens) {
    // -0 has to be valid because the neg key alone produces it, and exponents because results are
    // stored that way.
    for (const char* text :
         {"0", "-0", "-0.5", "1e+20", "-1.5e-07", "0.5", "120", "1E5", "9.99999998e+17"}) {
        EXPECT_TRUE(calc->isValidNumberString(text)) << text;
    }
    // Display text is not a token: the separator in 1,000 makes it invalid, as do surplus leading
    // zeros and an open point.
    for (const char* text : {"", "01", "-01", "1.", "-", "e5", "1e5e5", "1+2", "1.2.3", "1,000",
                             " 1", "00", "-00", "-1-"}) {
        EXPECT_FALSE(calc->isValidNumberString(text)) << text;
    }
}

TEST_F(CalculaterNumberTextTest, OverflowRange) {
    // The upper limit itself, 1e100, already counts as overflow, for either sign.
    for (double x : {1e100, -1e100, 1e-101, -1e-101, 1e300, HUGE_VAL}) {
        EXPECT_TRUE(calc->isOverflowNumber(x)) << x;
    }
    // Zero is exempt from the lower limit, and std::pow(0.1, 100), about 1e-100, is still in
    // range.
    for (double x : {9.99e99, -9.99e99, 0.0, -0.0, 1e-99, -1e-99, 1.0, std::pow(0.1, 100)}) {
        EXPECT_FALSE(calc->isOverflowNumber(x)) << x;
    }
}

}  // namespace
