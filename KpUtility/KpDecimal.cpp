#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

constexpr int kDigits = 15;
// Decimal exponents of the numbers a double can hold (about 2.2e-308 to
// 1.8e308); operands outside are read as the double they read as anyway.
constexpr long kLowestExponent = -308;
constexpr long kHighestExponent = 308;
// Exponent digits beyond this cannot matter (the number is out of range).
constexpr long kExponentCap = 100000;

mpz_class power10(unsigned long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
    return p;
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
Decimal operand(const std::string& text) {
    Decimal d;
    if (readExact(text, d)) return d;
    const mpq_class q(KpUtility::stringToDouble(text, 0));
    // A double is a binary fraction: n / 2^k = n × 5^k × 10^-k.
    const unsigned long k = mpz_scan1(q.get_den_mpz_t(), 0);
    mpz_class five;
    mpz_ui_pow_ui(five.get_mpz_t(), 5, k);
    d.mantissa = q.get_num() * five;
    d.scale = -static_cast<long>(k);
    return d;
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
    mpz_class remainder;
    mpz_class divisor;
    for (;;) {
        const long shift = scale + (kDigits - 1) - e;
        mpz_class dividend = num;
        divisor = den;
        if (shift >= 0) {
            dividend *= power10(static_cast<unsigned long>(shift));
        } else {
            divisor *= power10(static_cast<unsigned long>(-shift));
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
    const int half = cmp(mpz_class(remainder * 2), divisor);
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
    std::string d = digits.get_str();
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
    const Decimal x = operand(a);
    const Decimal y = operand(b);

    mpz_class num;
    mpz_class den = 1;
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
        scale = std::min(x.scale, y.scale);
        const mpz_class xs = x.mantissa * power10(static_cast<unsigned long>(x.scale - scale));
        const mpz_class ys = y.mantissa * power10(static_cast<unsigned long>(y.scale - scale));
        num = op == "+" ? mpz_class(xs + ys) : mpz_class(xs - ys);
    }

    if (sgn(num) == 0) {
        text = "0";
        value = 0.0;
        return true;
    }
    const bool negative = sgn(num) < 0;
    mpz_class digits;
    long exponent = 0;
    roundToDigits(abs(num), den, scale, digits, exponent);
    text = written(negative, digits, exponent);
    value = nearestDouble(text, negative, exponent);
    return true;
}
