#pragma once

#include <string>

// The precedence evaluation of an expression of numbers and the four
// operators, kept as the tokens arrive, so that the running result after an
// operator costs the same however long the expression already is.
//
// It does exactly the steps the whole-expression evaluation (postfix order,
// equal priorities grouped from the left) does, in the same order and on the
// same decimal texts: each multiplicative run is folded from the left, and
// each finished run is folded into the additive sum from the left. So every
// result is identical to evaluating the whole list again.
class CalculaterRunningResult {
public:
    struct Outcome {
        bool ok = false;     // false: a division by zero
        double value = 0.0;  // the value shown (0.0 after a failure)
    };

    // Back to the empty expression.
    void clear();

    // Appends a number token and the arithmetic operator after it. Returns
    // the value of the tail that the operator can no longer change: the
    // multiplicative run before a "*" or "/", everything before a "+" or "-".
    Outcome append(const std::string& number, const std::string& op);

    // The value of the expression with number as its last token; the state
    // does not change.
    Outcome finish(const std::string& number) const;

    // Takes back the last append, so an operator that replaces the one just
    // typed can be appended with the same number again.
    void undoLast();

private:
    struct State {
        std::string sum;     // the finished additive runs, folded
        std::string sumOp;   // the "+" or "-" waiting for the current run; empty at the start
        std::string term;    // the current multiplicative run, folded
        std::string termOp;  // the "*" or "/" waiting for the next number; empty when none
    };

    // The current run with number folded in; false for a division by zero.
    // A value beyond the double range ends the evaluation there (done).
    static bool foldTerm(const State& state, const std::string& number, std::string& term,
                         Outcome& done);
    static bool foldSum(const State& state, const std::string& term, std::string& sum,
                        Outcome& done);

    State state_;
    State before_;  // the state before the last append
};
