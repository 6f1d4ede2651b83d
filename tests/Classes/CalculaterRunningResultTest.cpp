#include "CalculaterFixture.h"

#include "Classes/CalculaterRunningResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kOperators[] = {"+", "-", "*", "/"};

// Number tokens of every shape the calculator keeps: typed integers and
// decimals, zero (for failed divisions), results with many digits, signed
// results, exponent texts at both ends of the range.
std::string randomNumber(std::mt19937& rng) {
    switch (rng() % 8) {
        case 0:
            return "0";
        case 1:
            return std::to_string(rng() % 10);
        case 2:
            return std::to_string(rng() % 1000000000);
        case 3:
            return std::to_string(rng() % 1000) + "." + std::to_string(1 + rng() % 999);
        case 4:
            return "-" + std::to_string(1 + rng() % 99999) + "." + std::to_string(1 + rng() % 9);
        case 5:
            return "0.000" + std::to_string(1 + rng() % 9999);
        case 6: {
            // 15 significant digits: every operation on it rounds.
            std::string text = std::to_string(1 + rng() % 9);
            for (int i = 0; i < 14; ++i) {
                text += static_cast<char>('0' + rng() % 10);
            }
            return text.insert(1 + rng() % 14, ".");
        }
        default: {
            const int exponent = static_cast<int>(rng() % 400) - 200;
            return std::to_string(1 + rng() % 9) + "e" + (exponent < 0 ? "-" : "+") +
                   std::to_string(std::abs(exponent));
        }
    }
}

std::string describe(const std::list<std::string>& tokens) {
    std::ostringstream out;
    for (const std::string& t : tokens) {
        out << " " << t;
    }
    return out.str();
}

class CalculaterRunningResultTest : public CalculaterFixture {
protected:
    // The whole-expression evaluation the running result must match.
    CalculaterRunningResult::Outcome whole(const std::list<std::string>& infix) const {
        CalculaterRunningResult::Outcome outcome;
        outcome.ok = calc->calcMidOperExpression(infix, outcome.value);
        return outcome;
    }

    // Values compared as the calculator keeps them: as their decimal text.
    static void expectSame(const CalculaterRunningResult::Outcome& got,
                           const CalculaterRunningResult::Outcome& want, const std::string& where) {
        ASSERT_EQ(got.ok, want.ok) << where;
        ASSERT_EQ(KpUtility::doubleToString(got.value, 0), KpUtility::doubleToString(want.value, 0))
            << where;
        ASSERT_EQ(std::isinf(got.value), std::isinf(want.value)) << where;
    }

    // An evaluation that failed or left the double range ends the
    // expression: the calculator refuses every key but clear after it.
    static bool ends(const CalculaterRunningResult::Outcome& outcome) {
        return !outcome.ok || !std::isfinite(outcome.value) ||
               calc_->isOverflowNumber(outcome.value);
    }
    static Calculater* calc_;
};

Calculater* CalculaterRunningResultTest::calc_ = nullptr;

// After every operator the running result equals the whole-expression
// evaluation of the settled tail, and at the end the finished value equals
// the evaluation of the whole list, on random expressions of every length,
// with operators replaced by the next one as the operator keys do.
TEST_F(CalculaterRunningResultTest, MatchesTheWholeExpressionEvaluation) {
    calc_ = calc;
    std::mt19937 rng(20231);
    int compared = 0;
    int failures = 0;
    int longest = 0;
    for (int run = 0; run < 3000; ++run) {
        CalculaterRunningResult running;
        std::list<std::string> infix;
        const int length = 1 + static_cast<int>(rng() % (run % 10 == 0 ? 120 : 12));
        bool ended = false;
        for (int i = 0; i < length && !ended; ++i) {
            const std::string number = randomNumber(rng);
            ASSERT_TRUE(calc->isValidNumberString(number)) << number;
            std::string op = kOperators[rng() % 4];
            infix.push_back(number);
            infix.push_back(op);
            CalculaterRunningResult::Outcome got = running.append(number, op);
            if (!ends(got) && rng() % 5 == 0) {
                // An operator key right after another one replaces it.
                op = kOperators[rng() % 4];
                infix.back() = op;
                running.undoLast();
                got = running.append(number, op);
            }
            std::list<std::string> tail;
            ASSERT_TRUE(calc->getPartMidOperExpressionInHighestPriority(infix, tail));
            expectSame(got, whole(tail), "tail of" + describe(infix));
            ++compared;
            ended = ends(got);
            failures += got.ok ? 0 : 1;
            longest = std::max(longest, static_cast<int>(infix.size()));
        }
        if (ended) {
            continue;
        }
        const std::string last = randomNumber(rng);
        const CalculaterRunningResult::Outcome before = running.finish(last);
        infix.push_back(last);
        expectSame(before, whole(infix), "whole of" + describe(infix));
        // finish leaves the state as it was.
        expectSame(running.finish(last), before, "again" + describe(infix));
        ++compared;
    }
    // The runs must have reached what the rule is about.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(failures, 50);
    EXPECT_GT(longest, 100);
}

// The same through the keys: after each operator key the calculator shows
// the whole-expression value of the tail of its own pending expression, and
// "=" shows the value of the whole list, the log line listing every token.
TEST_F(CalculaterRunningResultTest, OperatorKeysShowTheWholeExpressionValue) {
    calc_ = calc;
    std::mt19937 rng(4242);
    const std::vector<std::string> typed = {"7", "0",      "12.5", "999999999", "0.1",
                                            "3", "0.0007", "250",  "1.5",       "9"};
    const std::vector<std::string> keys = {"+", "-", "*", "/"};
    int operators = 0;
    for (int run = 0; run < 400; ++run) {
        calc->init();
        quietLog.clear();
        const int length = 1 + static_cast<int>(rng() % 40);
        std::string history;
        bool stopped = false;
        for (int i = 0; i < length && !stopped; ++i) {
            const std::string& number = typed[rng() % typed.size()];
            std::string presses = (rng() % 6 == 0 ? "" : number + " ") + keys[rng() % 4];
            if (rng() % 6 == 0) {
                presses += " " + keys[rng() % 4];  // replaces the operator just typed
            }
            history += " " + presses;
            press(presses);
            std::list<std::string> tail;
            calc->getPartMidOperExpressionInHighestPriority(calc->getMidOperExpression(), tail);
            const CalculaterRunningResult::Outcome want = whole(tail);
            if (!want.ok) {
                ASSERT_EQ(calc->getDisplay1(), "ERROR") << history;
                ASSERT_EQ(calc->getDisplay0(), "0") << history;
                stopped = true;
            } else {
                ASSERT_EQ(
                    calc->getDisplay0(),
                    calc->displayNumberString(KpUtility::doubleToString(want.value, 0), 12, true))
                    << history;
                stopped = calc->getDisplay1() == "OVERFLOW";
                ASSERT_EQ(stopped, calc->isOverflowNumber(want.value)) << history;
            }
            ASSERT_TRUE(
                quietLog.contains("expression:[" + describe(calc->getMidOperExpression()) + "]"))
                << history;
            ++operators;
        }
        if (stopped) {
            continue;
        }
        const std::string& number = typed[rng() % typed.size()];
        std::list<std::string> expression = calc->getMidOperExpression();
        expression.push_back(calc->formatInputtedNumberString(number));
        const CalculaterRunningResult::Outcome want = whole(expression);
        press(number + " =");
        ASSERT_TRUE(quietLog.contains("expression:[" + describe(expression) + "]")) << history;
        if (!want.ok) {
            ASSERT_EQ(calc->getDisplay1(), "ERROR") << history << " " << number << " =";
        } else {
            ASSERT_EQ(calc->getDisplay0(),
                      calc->displayNumberString(KpUtility::doubleToString(want.value, 0), 12, true))
                << history << " " << number << " =";
        }
    }
    EXPECT_GT(operators, 4000);
}

}  // namespace
