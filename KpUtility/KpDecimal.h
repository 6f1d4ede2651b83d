#pragma once

#include <string>

// Exact decimal arithmetic on number texts. Binary doubles cannot hold most
// decimal fractions, so a - b of two nearby decimals shows the binary error
// (10000000.1 - 10000000 would come out as 0.0999999996...). Here the
// operands are taken as the decimal numbers their texts write, the operation
// is exact, and the result is rounded once, to 15 significant digits with
// ties to even, and written as KpUtility::doubleToString(x, 0) writes a
// value of 15 digits ("0.1", "1e+20", "1.23456789012346e+17").
class KpDecimal {
public:
    KpDecimal() = delete;

    // a op b for op "+", "-", "*" or "/". On success text is the rounded
    // result and value the nearest double to it: infinite when the result is
    // beyond the double range, zero when it is below it. False, with text and
    // value untouched, for a division by zero or an unknown operator.
    //
    // An operand is read exactly when it is a complete decimal number (sign,
    // digits, one ".", an optional exponent) of a size a double can hold;
    // any other text counts as the value KpUtility::stringToDouble reads.
    static bool calculate(const std::string& a, const std::string& op, const std::string& b,
                          std::string& text, double& value);
};
