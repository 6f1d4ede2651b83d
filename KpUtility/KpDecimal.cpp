#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace {

constexpr int kDigits = 15;
// Decimal exponents of the numbers a double can hold (about 2.2e-308 to
// 1.8e308); operands outside are read as the double they read as anyway.
constexpr long kLowestExponent = -308;
constexpr long kHighestExponent = 308;
// Exponent digits beyond this cannot matter (the number is out of range).
constexpr long kExponentCap = 100000;

// Powers of ten come up at every step; the small ones are made once.
const mpz_class& power10(unsigned long n) {
    static const std::vector<mpz_class> table = [] {
        std::vector<mpz_class> t(64);
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < table.size()) return table[n];
    thread_local mpz_class large;
    mpz_ui_pow_ui(large.get_mpz_t(), 10, n);
    return large;
}

// A decimal number as mantissa × 10^scale, exact.
struct Decimal {
    mpz_class mantissa;
    long scale = 0;
};

// Reads a complete decimal number; false when the text is anything else or
// its size is beyond what a double holds.
bool readExact(const std::string& text, Decimal& out) {
    const std::string::size_type n = text.size();
    std::string::size_type i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    long fractionDigits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return false;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        if (i == n) return false;
        for (; i < n; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') return false;
            if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (i != n) return false;

    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) {
        out.mantissa = 0;
        out.scale = 0;
        return true;
    }
    const std::string::size_type last = digits.find_last_not_of('0');
    const long trailingZeros = static_cast<long>(digits.size() - 1 - last);
    digits.erase(last + 1);
    const long scale = exponent - fractionDigits + trailingZeros;
    const long magnitude = scale + static_cast<long>(digits.size()) - 1;
    if (magnitude < kLowestExponent || magnitude > kHighestExponent) return false;
    out.mantissa.set_str(digits, 10);
    if (negative) out.mantissa = -out.mantissa;
    out.scale = scale;
    return true;
}

// The operand's exact value; a text that is not a complete decimal number
// keeps the value the double reading gives it, as before.
void operand(const std::string& text, Decimal& d) {
    if (readExact(text, d)) return;
    const mpq_class q(KpUtility::stringToDouble(text, 0));
    // A double is a binary fraction: n / 2^k = n × 5^k × 10^-k.
    const unsigned long k = mpz_scan1(q.get_den_mpz_t(), 0);
    mpz_class five;
    mpz_ui_pow_ui(five.get_mpz_t(), 5, k);
    d.mantissa = q.get_num() * five;
    d.scale = -static_cast<long>(k);
}

// Rounds sign × num / den × 10^scale (num, den > 0) to kDigits significant
// digits, ties to even: digits holds exactly kDigits digits and the value is
// digits × 10^(exponent - kDigits + 1).
void roundToDigits(const mpz_class& num, const mpz_class& den, long scale, mpz_class& digits,
                   long& exponent) {
    static const mpz_class lowest = power10(kDigits - 1);
    static const mpz_class limit = power10(kDigits);
    // The digit counts give the exponent to within one or two; the loop
    // settles it.
    long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 10)) + scale;
    // Kept between calls: their limbs are reused instead of allocated anew.
    thread_local mpz_class dividend;
    thread_local mpz_class divisor;
    thread_local mpz_class remainder;
    for (;;) {
        const long shift = scale + (kDigits - 1) - e;
        if (shift >= 0) {
            mpz_mul(dividend.get_mpz_t(), num.get_mpz_t(),
                    power10(static_cast<unsigned long>(shift)).get_mpz_t());
            divisor = den;
        } else {
            dividend = num;
            mpz_mul(divisor.get_mpz_t(), den.get_mpz_t(),
                    power10(static_cast<unsigned long>(-shift)).get_mpz_t());
        }
        mpz_tdiv_qr(digits.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                    divisor.get_mpz_t());
        if (digits >= limit) {
            ++e;
        } else if (digits < lowest) {
            --e;
        } else {
            break;
        }
    }
    mpz_mul_2exp(remainder.get_mpz_t(), remainder.get_mpz_t(), 1);
    const int half = cmp(remainder, divisor);
    if (half > 0 || (half == 0 && mpz_odd_p(digits.get_mpz_t()))) {
        ++digits;
        if (digits == limit) {
            digits = lowest;
            ++e;
        }
    }
    exponent = e;
}

// Writes digits × 10^(exponent - kDigits + 1) as printf "%.15g" would.
std::string written(bool negative, const mpz_class& digits, long exponent) {
    char buffer[kDigits + 1];
    mpz_get_str(buffer, 10, digits.get_mpz_t());
    std::string d(buffer);
    d.erase(d.find_last_not_of('0') + 1);
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= kDigits) {
        out += d[0];
        if (d.size() > 1) out += "." + d.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) out += "0";
        out += e;
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::string::size_type>(-exponent - 1), '0') + d;
    } else {
        const std::string::size_type whole = static_cast<std::string::size_type>(exponent) + 1;
        if (d.size() <= whole) {
            out += d + std::string(whole - d.size(), '0');
        } else {
            out += d.substr(0, whole) + "." + d.substr(whole);
        }
    }
    return out;
}

double nearestDouble(const std::string& text, bool negative, long exponent) {
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        v = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -v : v;
    }
    return v;
}

}  // namespace

bool KpDecimal::calculate(const std::string& a, const std::string& op, const std::string& b,
                          std::string& text, double& value) {
    if (op != "+" && op != "-" && op != "*" && op != "/") return false;
    thread_local Decimal x;
    thread_local Decimal y;
    thread_local mpz_class num;
    thread_local mpz_class den;
    thread_local mpz_class digits;
    operand(a, x);
    operand(b, y);
    den = 1;
    long scale = 0;
    if (op == "*") {
        num = x.mantissa * y.mantissa;
        scale = x.scale + y.scale;
    } else if (op == "/") {
        if (sgn(y.mantissa) == 0) return false;
        num = x.mantissa;
        den = y.mantissa;
        scale = x.scale - y.scale;
        if (sgn(den) < 0) {
            num = -num;
            den = -den;
        }
    } else {
        // Both on the finer of the two scales, then one integer sum.
        scale = std::min(x.scale, y.scale);
        const Decimal& coarse = x.scale > scale ? x : y;
        const Decimal& fine = x.scale > scale ? y : x;
        mpz_mul(num.get_mpz_t(), coarse.mantissa.get_mpz_t(),
                power10(static_cast<unsigned long>(coarse.scale - scale)).get_mpz_t());
        if (op == "+") {
            num += fine.mantissa;
        } else if (&coarse == &x) {
            num -= fine.mantissa;
        } else {
            num = fine.mantissa - num;
        }
    }

    if (sgn(num) == 0) {
        text = "0";
        value = 0.0;
        return true;
    }
    const bool negative = sgn(num) < 0;
    long exponent = 0;
    mpz_abs(num.get_mpz_t(), num.get_mpz_t());
    roundToDigits(num, den, scale, digits, exponent);
    text = written(negative, digits, exponent);
    value = nearestDouble(text, negative, exponent);
    return true;
}
