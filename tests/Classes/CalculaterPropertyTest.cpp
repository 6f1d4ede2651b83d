/*
 * Presses long pseudo-random key runs and holds every single key to the rule for the state it was
 * pressed in: a phrase playing, an error or overflow shown, or normal entry. A snapshot, the
 * recorded sounds and the post count around each key show its effect, and checkInvariants then
 * tests the state by itself. The moves are weighted so that rare states come up often enough, and
 * the counters at the end prove that they did.
 */
#include "CalculaterFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expressions hold the plain characters * and /; the math signs appear only in the display text.
bool isOperatorToken(const std::string& token) {
    return token == "+" || token == "-" || token == "*" || token == "/";
}

// A tag without a key, such as 991000, is named by its number so that the history stays complete.
std::string keyName(CalculaterTag tag) {
    const KeyBinding* key = KeyTable::byTag(tag);
    return key ? KeyTable::name(*key) : std::to_string(static_cast<int>(tag));
}

// Moves are single keys or short runs that drive values up fast (squaring
// with "* =") or into a failed division, so that long runs visit the error and
// overflow states as well as ordinary entry.
struct Move {
    std::vector<CalculaterTag> keys;
    // The chance of a move is its weight divided by the sum of all weights.
    int weight;
};

std::vector<Move> moves() {
    std::vector<Move> all;
    for (int tag = CalculaterTagSound; tag <= CalculaterTagMMinus; ++tag) {
        int weight = 4;
        if (tag >= CalculaterTagNum0 && tag <= CalculaterTagNum9) {
            weight = 6;
        }
        if (tag == CalculaterTagNum9) {
            // Entries full of nines are the largest that can be typed, so squaring them overflows
            // soonest.
            weight = 12;
        }
        if (tag == CalculaterTagSound) {
            // Kept rare because keys pressed during a phrase are dropped and would use up the run.
            weight = 1;
        }
        all.push_back({{static_cast<CalculaterTag>(tag)}, weight});
    }
    all.push_back({{static_cast<CalculaterTag>(991000)}, 1});  // no key
    // With no second number typed, "=" takes the displayed one, so x becomes x squared. The longer
    // move below does this three times and gives x to the eighth power: about 1e9 becomes about
    // 1e72, and one more squaring passes the overflow limit.
    all.push_back({{CalculaterTagTimes, CalculaterTagEqual}, 14});
    all.push_back({{CalculaterTagTimes, CalculaterTagEqual, CalculaterTagTimes, CalculaterTagEqual,
                    CalculaterTagTimes, CalculaterTagEqual},
                   4});
    all.push_back({{CalculaterTagDivide, CalculaterTagNum0, CalculaterTagEqual}, 1});
    // The second "=" repeats the division, so the value shrinks by 9999 twice. This pulls large
    // values back down.
    all.push_back({{CalculaterTagDivide, CalculaterTagNum9, CalculaterTagNum9, CalculaterTagNum9,
                    CalculaterTagNum9, CalculaterTagEqual, CalculaterTagEqual},
                   2});
    return all;
}

class CalculaterPropertyTest : public CalculaterFixture {
protected:
    // The state rules that hold between any two keys.
    void checkInvariants(const std::string& where) {
        const std::list<std::string>& mid = calc->getMidOperExpression();
        // The pending expression is a row of number and operator pairs, so it ends with an
        // operator, as in "5 +".
        ASSERT_EQ(mid.size() % 2, 0u) << where;
        int index = 0;
        for (const std::string& token : mid) {
            if (index % 2 == 0) {
                ASSERT_TRUE(calc->isValidNumberString(token)) << where << " number " << token;
            } else {
                ASSERT_TRUE(isOperatorToken(token)) << where << " operator " << token;
            }
            ++index;
        }
        const std::list<std::string>& last = calc->getLastOperation();
        // The last operation is what a further "=" repeats: an operator and its number, or nothing
        // at all.
        ASSERT_TRUE(last.empty() || last.size() == 2) << where;
        if (!last.empty()) {
            ASSERT_TRUE(isOperatorToken(last.front())) << where;
            ASSERT_TRUE(calc->isValidNumberString(last.back())) << where << " " << last.back();
        }
        ASSERT_FALSE(calc->getDisplay0().empty()) << where;
        const std::string m = calc->getDisplayM();
        ASSERT_TRUE(m == "M" || m == " ") << where;
        const int ac = calc->getDisplayAcStatus();
        ASSERT_TRUE(ac == 0 || ac == 1) << where;
        if (inErrorState()) {
            ASSERT_EQ(ac, 0) << where;
        }
        // While an expression is pending the second line shows its last operator, except where
        // ERROR or OVERFLOW takes that place.
        if (!mid.empty() && !inErrorState()) {
            ASSERT_EQ(calc->getDisplay1(), calc->displayOperString(mid.back())) << where;
        }
    }

    bool inErrorState() const {
        const std::string line = calc->getDisplay1();
        return line == "ERROR" || line == "OVERFLOW";
    }

    int errors = 0;
    int overflows = 0;
    int phrases = 0;
    int dropped = 0;
};

TEST_F(CalculaterPropertyTest, RandomKeySequencesKeepTheStateRules) {
    const std::vector<Move> all = moves();
    int total = 0;
    for (const Move& m : all) {
        total += m.weight;
    }

    // The raw output of mt19937 is fixed by the standard, so a seed named in a failure message
    // replays the same keys with any standard library.
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        calc->init();
        std::mt19937 rng(seed);
        std::deque<std::string> history;
        for (int step = 0; step < 1500; ++step) {
            // The pick walks down the list, less each weight it passes. A pick of 3 is not below
            // the 1 of the speak key, becomes 2, and falls within the 4 of the clear key.
            int pick = static_cast<int>(rng() % static_cast<std::uint32_t>(total));
            const Move* move = &all.front();
            for (const Move& m : all) {
                if (pick < m.weight) {
                    move = &m;
                    break;
                }
                pick -= m.weight;
            }
            for (CalculaterTag tag : move->keys) {
                history.push_back(keyName(tag));
                // Forty keys keep the failure message readable; the seed and step still identify
                // the whole run.
                if (history.size() > 40) {
                    history.pop_front();
                }
                std::ostringstream where;
                where << "seed " << seed << " step " << step << " keys:";
                for (const std::string& k : history) {
                    where << " " << k;
                }

                const CalculaterSnapshot before = CalculaterSnapshot::of(*calc);
                const bool wasPlaying = calc->isPlaying();
                const bool wasError = inErrorState();
                // Clears recorded sounds and posts, so that what is counted below belongs to this
                // key alone.
                forget();
                calc->enter(tag);
                const CalculaterSnapshot after = CalculaterSnapshot::of(*calc);

                // This case comes first because a playing phrase outranks the others: even the
                // clear key is dropped, without a sound.
                if (wasPlaying) {
                    ++dropped;
                    ASSERT_EQ(after, before) << where.str();
                    ASSERT_TRUE(played().empty()) << where.str();
                    ASSERT_EQ(posts, 0) << where.str();
                    // Ending the phrase after about half of the dropped keys gives two dropped
                    // keys per phrase on average. Its clips are recorded after the checks and
                    // cleared before the next key.
                    if (rng() % 2 == 0) {
                        finishSpeaking();
                    }
                } else if (wasError && tag != CalculaterTagClear) {
                    // This includes the tag without a key, which is answered with error.wav here
                    // although it is silent in the normal state.
                    ASSERT_EQ(after, before) << where.str();
                    ASSERT_EQ(played(), std::vector<std::string>{"error.wav"}) << where.str();
                    ASSERT_EQ(posts, 0) << where.str();
                } else if (wasError) {
                    // One clear is enough after an error: entry, expression and last operation all
                    // go, while the memory mark stays.
                    ASSERT_EQ(after.display0, "0") << where.str();
                    ASSERT_EQ(after.display1, " ") << where.str();
                    ASSERT_TRUE(after.midOperExpression.empty()) << where.str();
                    ASSERT_TRUE(after.lastOperation.empty()) << where.str();
                    ASSERT_EQ(after.displayM, before.displayM) << where.str();
                    ASSERT_EQ(played(), std::vector<std::string>{"c.wav"}) << where.str();
                    ASSERT_EQ(posts, 1) << where.str();
                } else if (tag == CalculaterTagSound && calc->isPlaying()) {
                    // No phrase was playing before, so this key started one. A speak key that
                    // could not start one falls to the next case and must make one sound.
                    ++phrases;
                    ASSERT_EQ(after, before) << where.str();
                    ASSERT_TRUE(played().empty()) << where.str();
                    ASSERT_EQ(posts, 0) << where.str();
                } else if (tag >= CalculaterTagSound && tag <= CalculaterTagMMinus) {
                    // Every key in the normal state is heard exactly once: its
                    // clip, its key sound, or "error.wav".
                    ASSERT_EQ(played().size(), 1u) << where.str();
                    ASSERT_LE(posts, 1) << where.str();
                    // The rule runs one way: a change must be posted, but a post without a change
                    // is allowed.
                    if (!(after == before)) {
                        ASSERT_EQ(posts, 1) << where.str();
                    }
                } else {
                    ASSERT_EQ(after, before) << where.str();
                    ASSERT_TRUE(played().empty()) << where.str();
                }
                // Counts entries into the state, not the keys refused while it lasts.
                if (!wasError && inErrorState()) {
                    if (calc->getDisplay1() == "ERROR") {
                        ++errors;
                    }
                    if (calc->getDisplay1() == "OVERFLOW") {
                        ++overflows;
                    }
                }
                checkInvariants(where.str());
                // A failed ASSERT inside checkInvariants leaves only that function, so the loop
                // has to stop itself.
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    // The runs must have visited what the rules talk about.
    EXPECT_GT(errors, 10);
    EXPECT_GT(overflows, 10);
    EXPECT_GT(phrases, 10);
    EXPECT_GT(dropped, 10);
    // The counts go into the test report, where a drift towards the lower bounds can be seen
    // before a check fails.
    RecordProperty("errorStates", errors);
    RecordProperty("overflowStates", overflows);
    RecordProperty("phrases", phrases);
    RecordProperty("droppedKeys", dropped);
}

}  // namespace
