/*
 * Folds an expression of numbers and operators as it arrives, holding back one multiplicative run
 * and one additive sum. Both append and finish fold the number into the run first and the run into
 * the sum second, which gives "*" and "/" their precedence. The state holds decimal text; doubles
 * only leave through the Outcome.
 */
#include "Classes/CalculaterRunningResult.h"

#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include <cmath>

namespace {

bool isMultiplicative(const std::string& op) { return op == "*" || op == "/"; }

// One step of the evaluation. A failed step (division by zero) reports 0.0;
// a step whose value is beyond the double range ends the evaluation with that
// value, as the whole-expression evaluation does.
enum class Step { Next, Failed, Ended };

Step calculate(const std::string& a, const std::string& op, const std::string& b, std::string& text,
               CalculaterRunningResult::Outcome& done) {
    double value = 0.0;
    if (!KpDecimal::calculate(a, op, b, text, value)) {
        done = {false, 0.0};
        return Step::Failed;
    }
    if (!std::isfinite(value)) {
        done = {true, value};
        return Step::Ended;
    }
    return Step::Next;
}

CalculaterRunningResult::Outcome valueOf(const std::string& text) {
    return {true, KpUtility::stringToDouble(text, 0)};
}

}  // namespace

void CalculaterRunningResult::clear() {
    state_ = State();
    before_ = State();
}

bool CalculaterRunningResult::foldTerm(const State& state, const std::string& number,
                                       std::string& term, Outcome& done) {
    // No operator waits, so the number itself starts the run.
    if (state.termOp.empty()) {
        term = number;
        return true;
    }
    return calculate(state.term, state.termOp, number, term, done) == Step::Next;
}

bool CalculaterRunningResult::foldSum(const State& state, const std::string& term, std::string& sum,
                                      Outcome& done) {
    if (state.sumOp.empty()) {
        sum = term;
        return true;
    }
    return calculate(state.sum, state.sumOp, term, sum, done) == Step::Next;
}

CalculaterRunningResult::Outcome CalculaterRunningResult::append(const std::string& number,
                                                                 const std::string& op) {
    // Saved before anything can fail: a failed append leaves state_ as it was, so undoLast then
    // changes nothing.
    before_ = state_;
    Outcome done;
    std::string term;
    if (!foldTerm(state_, number, term, done)) {
        return done;
    }
    // The sum stays untouched here, because a later number can still change this run.
    if (isMultiplicative(op)) {
        state_.term = term;
        state_.termOp = op;
        return valueOf(state_.term);
    }
    std::string sum;
    if (!foldSum(state_, term, sum, done)) {
        return done;
    }
    state_.sum = sum;
    state_.sumOp = op;
    // An empty termOp makes the next number start a new run. For 2 + 3 * 4 -, the run 3 * 4 gives
    // 12, the sum becomes 14 and "-" waits in sumOp.
    state_.term.clear();
    state_.termOp.clear();
    return valueOf(state_.sum);
}

CalculaterRunningResult::Outcome CalculaterRunningResult::finish(const std::string& number) const {
    Outcome done;
    std::string term;
    if (!foldTerm(state_, number, term, done)) {
        return done;
    }
    std::string sum;
    if (!foldSum(state_, term, sum, done)) {
        return done;
    }
    return valueOf(sum);
}

// Goes back one append only; a second call in a row restores the same state.
void CalculaterRunningResult::undoLast() { state_ = before_; }
