#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// What one step gives back. The outputs start as values no step makes, so a
// refused step can be seen to leave them alone.
struct Outcome {
    bool done = false;
    std::string text = "stale";
    double value = -99.0;
};

Outcome calculate(const std::string& a, const std::string& op, const std::string& b) {
    Outcome outcome;
    outcome.done = KpDecimal::calculate(a, op, b, outcome.text, outcome.value);
    return outcome;
}

struct StepCase {
    const char* a;
    const char* op;
    const char* b;
    const char* text;
};

void checkSteps(const std::vector<StepCase>& table) {
    for (const StepCase& c : table) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        const Outcome outcome = calculate(c.a, c.op, c.b);
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.value, KpUtility::stringToDouble(c.text, 0));
    }
}

// Differences of nearby decimals come out as the decimal difference, not as
// the binary error of the operands.
TEST(KpDecimalTest, CancellationIsExact) {
    checkSteps({
        {"10000000.1", "-", "10000000", "0.1"},
        {"1234567.89", "-", "1234567", "0.89"},
        {"99999999.9", "-", "99999999", "0.9"},
        {"123456789.123", "-", "123456789", "0.123"},
        {"100000000.01", "-", "100000000", "0.01"},
        {"0.3", "-", "0.1", "0.2"},
        {"1.1", "*", "1.1", "1.21"},
        {"9999999.99", "+", "0.01", "10000000"},
        {"1e+15", "-", "999999999999999", "1"},
        {"-2.5", "*", "2", "-5"},
        {"-0", "+", "0", "0"},
        {"0.5", "-", "0.5", "0"},
        {"0", "/", "5", "0"},
        {"10", "/", "4", "2.5"},
    });
}

TEST(KpDecimalTest, LongFractionsRoundToFifteenDigits) {
    checkSteps({
        {"1", "/", "3", "0.333333333333333"},
        {"2", "/", "3", "0.666666666666667"},
        {"-1", "/", "3", "-0.333333333333333"},
        {"1", "/", "7", "0.142857142857143"},  // ...142|857 rounds up
        {"22", "/", "7", "3.14285714285714"},  // ...714|2857 rounds down
        {"100000000", "/", "3", "33333333.3333333"},
        {"0.000123", "/", "7", "1.75714285714286e-05"},
        {"0.333333333333333", "*", "3", "0.999999999999999"},
    });
}

// The notation follows the exponent as printf "%.15g" does: fixed from 1e-4
// up to below 1e15, exponent form with at least two exponent digits outside.
TEST(KpDecimalTest, HugeAndTinyExponents) {
    checkSteps({
        {"1.23456789012346e+17", "+", "1", "1.23456789012346e+17"},
        {"999999999999999", "+", "1", "1e+15"},
        {"99999999999999.9", "+", "0.1", "100000000000000"},
        {"123456789", "*", "1000000", "123456789000000"},
        {"123456789", "*", "10000000", "1.23456789e+15"},
        {"9.99999999999999e+99", "*", "10", "9.99999999999999e+100"},
        {"1e-99", "/", "10", "1e-100"},
        {"0.001", "/", "10", "0.0001"},
        {"0.0001", "/", "10", "1e-05"},
        {"2.5e+20", "/", "-5e-20", "-5e+39"},
        {"1.5e-07", "-", "1.5e-07", "0"},
        {"1E+2", "*", "1e-2", "1"},
    });
}

// A result just half way between two 15-digit values goes to the one with
// an even last digit; anything above half goes up, with the carry.
TEST(KpDecimalTest, TiesGoToEven) {
    checkSteps({
        {"1", "+", "0.0000000000000005", "1"},
        {"1.00000000000001", "+", "0.000000000000005", "1.00000000000002"},
        {"1.00000000000002", "+", "0.000000000000005", "1.00000000000002"},
        {"1.00000000000002", "+", "0.0000000000000051", "1.00000000000003"},
        {"-1.00000000000002", "-", "0.000000000000005", "-1.00000000000002"},
        {"9.99999999999999", "+", "0.000000000000005", "10"},
        {"1234567890123455", "/", "10", "123456789012346"},
        {"1234567890123445", "/", "10", "123456789012344"},
        {"0.5", "*", "2.00000000000001", "1"},
        {"1.5", "*", "1.00000000000001", "1.50000000000002"},
    });
}

// Beyond the double range the text is still the rounded result, and the
// value says how a double would hold it.
TEST(KpDecimalTest, ResultsBeyondTheDoubleRange) {
    const struct {
        const char* a;
        const char* b;
        const char* text;
        double value;
    } cases[] = {
        {"1e+300", "1e+300", "1e+600", HUGE_VAL},
        {"-1e+300", "1e+300", "-1e+600", -HUGE_VAL},
        {"1e-300", "1e-300", "1e-600", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = calculate(c.a, "*", c.b);
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.value, c.value);
    }
}

// Texts that are not complete decimal numbers count as what the double
// reading makes of them; numbers beyond the double range as its largest.
TEST(KpDecimalTest, OtherOperandTextsReadAsBefore) {
    checkSteps({
        {"1e", "+", "2", "2"},
        {"-e5", "+", "2", "2"},
        {"1e+400", "-", "1e+400", "0"},
        {".5", "+", "1", "1.5"},
        {"+5", "+", "1", "6"},
        {"1.e5", "+", "1", "100001"},
    });
}

TEST(KpDecimalTest, RefusesDivisionByZeroAndUnknownOperators) {
    const struct {
        const char* a;
        const char* op;
        const char* b;
    } cases[] = {
        {"5", "/", "0"},    {"5", "/", "-0"}, {"5", "/", "0.000"}, {"0", "/", "0"},
        {"1", "/", "0e+5"}, {"1", "%", "2"},  {"1", "=", "2"},     {"1", "", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        const Outcome outcome = calculate(c.a, c.op, c.b);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.text, "stale");
        EXPECT_EQ(outcome.value, -99.0);
    }
}

// Random X.d - X and X.dd - X: the answer is the fraction as written, with
// no trailing zero.
TEST(KpDecimalTest, RandomFractionMinusWholePart) {
    std::mt19937 rng(19);
    for (int n = 0; n < 400; ++n) {
        const std::uint32_t whole = 1 + rng() % 99999999;
        const bool twoDigits = n % 2 == 1;
        std::string fraction = std::to_string(1 + rng() % (twoDigits ? 99 : 9));
        if (twoDigits && fraction.size() == 1) fraction = "0" + fraction;
        const std::string a = std::to_string(whole) + "." + fraction;
        fraction.erase(fraction.find_last_not_of('0') + 1);
        const Outcome outcome = calculate(a, "-", std::to_string(whole));
        ASSERT_TRUE(outcome.done) << a;
        EXPECT_EQ(outcome.text, "0." + fraction) << a;
    }
}

// A number of at most 15 significant digits survives a double, so for it
// the written result must be exactly what doubleToString writes: the same
// notation, trailing zeros and exponent form at every size.
TEST(KpDecimalTest, WrittenLikeDoubleToString) {
    std::mt19937 rng(2024);
    const int exponents[] = {-307, -101, -100, -99, -20, -6, -5, -4, -3,  -1, 0,
                             1,    5,    13,   14,  15,  16, 20, 99, 100, 300};
    for (int n = 0; n < 4000; ++n) {
        const int digits = 1 + static_cast<int>(rng() % 15);
        std::string mantissa(1, static_cast<char>('1' + rng() % 9));
        for (int d = 1; d < digits; ++d) {
            mantissa += rng() % 3 == 0 ? '0' : static_cast<char>('0' + rng() % 10);
        }
        const int exponent = exponents[rng() % (sizeof exponents / sizeof exponents[0])];
        const std::string x = (rng() % 2 ? "-" : "") + mantissa.substr(0, 1) + "." +
                              mantissa.substr(1) + "e" + std::to_string(exponent);
        const std::string expected = KpUtility::doubleToString(KpUtility::stringToDouble(x, 0), 0);
        for (const char* op : {"*", "/"}) {
            const Outcome outcome = calculate(x, op, "1");
            ASSERT_TRUE(outcome.done) << x;
            ASSERT_EQ(outcome.text, expected) << x << " " << op << " 1";
        }
        const Outcome outcome = calculate("0", "+", x);
        ASSERT_TRUE(outcome.done) << x;
        ASSERT_EQ(outcome.text, expected) << "0 + " << x;
    }
}

}  // namespace
