// One exact step on arbitrary operand texts: it must end, refuse only a
// division, and write a number of at most 15 significant digits in the form
// doubleToString writes, the same whichever way round + and * are asked.
#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include "FuzzCheck.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const char* const ops[] = {"+", "-", "*", "/"};
    const std::string op = ops[data[0] & 3];
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = data[1] % (rest.size() + 1);
    const std::string a = rest.substr(0, split);
    const std::string b = rest.substr(split);

    std::string text = "stale";
    double value = -1.0;
    if (!KpDecimal::calculate(a, op, b, text, value)) {
        FUZZ_CHECK(op == "/" && text == "stale" && value == -1.0);
        return 0;
    }
    FUZZ_CHECK(!text.empty() && !std::isnan(value));
    int significant = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '1' && c <= '9') leading = false;
        if (c >= '0' && c <= '9' && !leading) ++significant;
    }
    FUZZ_CHECK(significant <= 15);
    if (std::isinf(value)) {
        FUZZ_CHECK(text.find("e+") != std::string::npos);
    } else if (value == 0.0 || std::fabs(value) >= DBL_MIN) {
        FUZZ_CHECK(KpUtility::doubleToString(KpUtility::stringToDouble(text, 0), 0) == text ||
                   (value == 0.0 && text.find("e-") != std::string::npos));
    }
    if (op == "+" || op == "*") {
        std::string swapped;
        double swappedValue = 0.0;
        FUZZ_CHECK(KpDecimal::calculate(b, op, a, swapped, swappedValue) && swapped == text);
    }
    return 0;
}
