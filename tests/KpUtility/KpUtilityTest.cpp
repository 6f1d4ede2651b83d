/*
 * Checks number and text conversion, clock readings, random draws and trimming in KpUtility
 * against fixed tables, printf, a classic-locale stream and lrand48. The two conversion tables and
 * the round trip live in free functions, so the same checks run in the C locale and again under a
 * locale with a decimal comma. Locale, TZ, LOCPATH, the clock hook and the srand48 state belong to
 * the whole process, so tests that change the first four put them back. Tests that predict random
 * draws seed the generator themselves and do not rely on the order in which tests run.
 */
#include "KpUtility/KpUtility.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__. The
// check is nested because a preprocessor without __has_feature could not parse both conditions on
// one line.
#define KPUTILITY_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KPUTILITY_TEST_LSAN 1
#endif
#ifdef KPUTILITY_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// With LOCPATH set, glibc keeps the search list it builds on each locale
// switch; that allocation is the C library's, not ours.
#ifdef KPUTILITY_TEST_LSAN
using LibcLocaleLeakGuard = __lsan::ScopedDisabler;
#else
struct LibcLocaleLeakGuard {
    // A written-out constructor makes the type non-trivial, so compilers do not warn about guard
    // variables that are declared and never used.
    LibcLocaleLeakGuard() {}
};
#endif

constexpr double kInf = std::numeric_limits<double>::infinity();

// printf "%.*g" in the C locale: the reference text for doubleToString.
std::string printfG(double value, int precision) {
    // At 17 digits, the highest precision asked for here, the longest text has 24 characters:
    // sign, 17 digits, point and an exponent such as e+308.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return buffer;
}

struct TextCase {
    const char* text;
    double expected;
};

// Texts as they reach the calculator and the voice, plus the malformed ones a
// reader must survive.
const TextCase kStringToDoubleCases[] = {
    {"", 0.0},
    {"-0", 0.0},
    {"-", 0.0},
    {".", 0.0},
    {"abc", 0.0},
    {",", 0.0},
    {",,,", 0.0},
    {"-.", 0.0},
    {"+", 0.0},
    {"   ", 0.0},
    {"1,234,567.5", 1234567.5},
    {"-1,234.5", -1234.5},
    {"1,5", 15.0},  // commas are thousands separators, never a decimal point
    {"-0.5", -0.5},
    {"1e-05", 0.00001},
    {"12abc", 12.0},
    {"1.5e+20", 1.5e20},
    {"1.5E20", 1.5e20},
    {"1.23456789012346e+17", 1.23456789012346e17},
    {"-2.5", -2.5},
    {"+3", 3.0},
    {"  42", 42.0},
    {"\t\n7", 7.0},
    {"42  ", 42.0},
    {"1.", 1.0},
    {".5", 0.5},
    {"-.5", -0.5},
    {"1.2.3", 1.2},
    {"1-2", 1.0},
    {"3 4", 3.0},
    {"0.333333333333333", 0.333333333333333},
    {"999999999999999", 999999999999999.0},
    {"0x1A", 0.0},  // no hexadecimal floats: reads the 0, stops at x
    {"inf", 0.0},
    {"nan", 0.0},
    // An exponent mark without digits spoils the whole number for a stream.
    {"1e", 0.0},
    {"1e+", 0.0},
    {"2.5e-", 0.0},
    // Beyond the double range a stream stores the largest finite value.
    {"1e400", DBL_MAX},
    {"-1e400", -DBL_MAX},
    {"1e-400", 0.0},
};

// EXPECT_EQ compares doubles with ==, which treats 0.0 and -0.0 as equal. The sign of a zero is
// therefore checked in MinusZeroTextGivesPositiveZero and by the bitwise stream comparison.
void expectStringToDoubleTable() {
    for (const TextCase& c : kStringToDoubleCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(KpUtility::stringToDouble(c.text, 0), c.expected);
    }
}

struct ValueCase {
    double value;
    int precision;
    const char* expected;
};

// Precision 0 stands for the default of fifteen digits. %g changes to exponent form once the
// decimal exponent reaches the precision: with 3 digits, 100 has exponent 2 and stays "100", while
// 1000 has exponent 3 and becomes "1e+03". The rounded value counts, so 9.5 at one digit becomes
// 10 and then "1e+01". The -0.0 rows depart from printf, which would write "-0".
const ValueCase kDoubleToStringCases[] = {
    {0.1 + 0.2, 0, "0.3"},
    {1.0 / 3.0, 0, "0.333333333333333"},
    {2.0 / 3.0, 0, "0.666666666666667"},
    {999999999999999.0, 0, "999999999999999"},
    {1e15, 0, "1e+15"},
    {123456789012345678.0, 0, "1.23456789012346e+17"},
    {0.00001, 0, "1e-05"},
    {0.0001, 0, "0.0001"},
    {-2.5, 0, "-2.5"},
    {1234567890.0, 4, "1.235e+09"},
    {0.0, 0, "0"},
    {-0.0, 0, "0"},
    {-0.0, 5, "0"},
    {1234567.5, 0, "1234567.5"},
    {-0.00001, 0, "-1e-05"},
    {1e100, 0, "1e+100"},
    {1e-100, 0, "1e-100"},
    {100.0, 3, "100"},
    {1000.0, 3, "1e+03"},
    {9.5, 1, "1e+01"},
    {123.456, 2, "1.2e+02"},
    {0.25, 1, "0.2"},  // an exact tie rounds to even, as printf does
    {9.99999998e17, 0, "9.99999998e+17"},
    {DBL_MAX, 0, "1.79769313486232e+308"},
    {kInf, 0, "inf"},
    {-kInf, 0, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), 0, "nan"},
};

void expectDoubleToStringTable() {
    for (const ValueCase& c : kDoubleToStringCases) {
        // Seventeen digits identify a double uniquely, so the trace names the exact value that
        // failed.
        SCOPED_TRACE("value " + printfG(c.value, 17) + ", precision " +
                     std::to_string(c.precision));
        EXPECT_EQ(KpUtility::doubleToString(c.value, c.precision), c.expected);
    }
}

// Doubles spread over the whole range the calculator can hold: random
// magnitudes 1e-300..1e300 of both signs, whole numbers and short decimals.
std::vector<double> roundTripValues(size_t count) {
    // The fixed seed makes a failing value come up again on the next run with the same library.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    // At most fifteen digits, so doubleToString can write these whole numbers in full, without an
    // exponent.
    std::uniform_int_distribution<long long> whole(-999999999999999LL, 999999999999999LL);
    std::uniform_int_distribution<int> decimals(1, 6);
    std::bernoulli_distribution negative(0.5);
    // DBL_MAX is the delicate one: its fifteen-digit text 1.79769313486232e+308 lies above the
    // double range. The round trip holds only because reading an overflowing text gives DBL_MAX
    // again.
    std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, 1e-300, 1e300, 0.1, 1.0 / 3.0};
    while (values.size() < count) {
        // Each push raises the size by one, so the three kinds take turns. The seven fixed values
        // come first, hence the first drawn value has 7 % 3 = 1 and is a whole number. A count
        // below seven still returns all seven.
        switch (values.size() % 3) {
            case 0: {
                // The product stays between 1e-300 and about 1e301, so it neither overflows nor
                // becomes subnormal, where a double no longer holds fifteen digits.
                const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
                values.push_back(negative(rng) ? -x : x);
                break;
            }
            case 1:
                values.push_back(static_cast<double>(whole(rng)));
                break;
            default:
                // The remainder keeps its sign and has up to seven digits: -1234567 with two
                // decimals gives -12345.67.
                values.push_back(static_cast<double>(whole(rng) % 10000000) /
                                 std::pow(10.0, decimals(rng)));
                break;
        }
    }
    return values;
}

// Every text doubleToString writes reads back to a value that writes the same
// text: 15 significant digits survive both conversions.
void expectRoundTrip(size_t count) {
    size_t failures = 0;
    for (double x : roundTripValues(count)) {
        const std::string text = KpUtility::doubleToString(x, 0);
        // Texts are compared, not doubles, because fifteen digits do not pin down a double: 0.1 +
        // 0.2 writes "0.3", which reads back as a neighbouring value that writes "0.3" too.
        const std::string again = KpUtility::doubleToString(KpUtility::stringToDouble(text, 0), 0);
        // Only mismatches are counted, and only the first ten are printed; the total is still
        // checked after the loop.
        if (again != text && ++failures <= 10) {
            ADD_FAILURE() << "round trip of " << printfG(x, 17) << ": \"" << text
                          << "\" came back as \"" << again << "\"";
        }
    }
    EXPECT_EQ(failures, 0u);
}

TEST(KpUtilityStringToDouble, ReadsTheNumberAtTheStartOfTheText) { expectStringToDoubleTable(); }

// Reading must agree with a classic-locale input stream on any text, not
// only on the listed ones: random texts over the characters that matter.
TEST(KpUtilityStringToDouble, AgreesWithAClassicStreamOnRandomTexts) {
    // Points, signs and exponent marks are listed twice, so malformed numbers such as "1.-e+" come
    // up more often than with an even choice.
    const std::string alphabet = "0123456789..--++eeEE ,\txa";
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<size_t> length(0, 14);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    // Edges that random texts would rarely hit: 4.9e-324 is about the smallest subnormal double,
    // and 2.4e-324 is just under half of it, where rounding goes to zero.
    std::vector<std::string> texts = {"1e-400",   "-1e-400", "1e400", "4.9e-324",
                                      "2.4e-324", "  \t12",  "+.5",   "-.e5",
                                      "00012",    "1.e3",    "1e+-5"};
    for (int k = 0; k < 200000; ++k) {
        std::string t;
        for (size_t n = length(rng); n > 0; --n) t += alphabet[pick(rng)];
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        // For "-0" the stream would read negative zero while stringToDouble gives positive zero,
        // so the bitwise comparison below would fail.
        if (text.empty() || text == "-0") continue;  // answered before any reading
        std::string bare = text;
        // Commas are dropped wherever they stand, to match the reader's rule: "1,5" is given to
        // the stream as "15".
        bare.erase(std::remove(bare.begin(), bare.end(), ','), bare.end());
        std::istringstream in(bare);
        in.imbue(std::locale::classic());
        // The starting value matters: when the text holds nothing but blanks or commas, the stream
        // reaches its end before it tries to read a number and leaves the variable as it was.
        double expected = 0.0;
        in >> expected;
        const double got = KpUtility::stringToDouble(text, 0);
        // Bit for bit: the very double the stream reads, not one close to it.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << "\"" << text << "\": " << got << " vs the stream's " << expected;
    }
}

// signbit is needed because -0.0 == 0.0 is true and a plain comparison would accept either zero.
TEST(KpUtilityStringToDouble, MinusZeroTextGivesPositiveZero) {
    EXPECT_FALSE(std::signbit(KpUtility::stringToDouble("-0", 0)));
    EXPECT_FALSE(std::signbit(KpUtility::stringToDouble("", 0)));
}

TEST(KpUtilityStringToDouble, PrecisionHasNoEffect) {
    const char* texts[] = {"1.23456789012345678", "-0.000123456789", "1,234,567.5", "7e-300"};
    for (const char* text : texts) {
        const double reference = KpUtility::stringToDouble(text, 0);
        for (int precision : {-5, 1, 3, 15, 16, 100, std::numeric_limits<int>::min()}) {
            SCOPED_TRACE(std::string(text) + " at precision " + std::to_string(precision));
            EXPECT_EQ(KpUtility::stringToDouble(text, precision), reference);
        }
    }
    // The loop compares calls only with each other and would pass if they all rounded alike.
    // Comparing with the literal shows that even precision 1 keeps the full value.
    EXPECT_EQ(KpUtility::stringToDouble("1.23456789012345678", 1), 1.23456789012345678);
}

TEST(KpUtilityDoubleToString, WritesPrintfGText) { expectDoubleToStringTable(); }

TEST(KpUtilityDoubleToString, MatchesPrintfForEveryPrecision) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 2000; ++i) {
        // Magnitudes from far below 1e-4 to about 1e21 lie on both sides of the two points where
        // %g changes between plain and exponent form.
        const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        for (int precision = 1; precision <= 15; ++precision) {
            ASSERT_EQ(KpUtility::doubleToString(x, precision), printfG(x, precision))
                << "precision " << precision;
        }
    }
}

TEST(KpUtilityDoubleToString, OutOfRangePrecisionMeansFifteenDigits) {
    const double values[] = {1.0 / 3.0, 123456789012345678.0, -2.0 / 3.0, 1e-7, 42.0};
    // 0 and 16 lie just outside the accepted range of 1 to 15; the int limits catch arithmetic on
    // the precision that would overflow.
    const int precisions[] = {
        0, -3, -1, 16, 20, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (double x : values) {
        const std::string fifteen = KpUtility::doubleToString(x, 15);
        // Ties the reference itself to printf, so the loop below cannot pass merely because every
        // call is wrong in the same way.
        EXPECT_EQ(fifteen, printfG(x, 15));
        for (int precision : precisions) {
            SCOPED_TRACE("precision " + std::to_string(precision));
            EXPECT_EQ(KpUtility::doubleToString(x, precision), fifteen);
        }
    }
}

TEST(KpUtilityDoubleToString, RoundTripKeepsFifteenDigits) { expectRoundTrip(100000); }

// Runs under a locale whose decimal point is a comma. Uses an installed one
// when there is one, otherwise compiles de_DE into a private folder (needs
// Debian's "locales" package for the sources).
class KpUtilityCommaLocale : public ::testing::Test {
protected:
    // Runs once before the tests of this fixture. The first name in the list with a decimal comma
    // wins; if none is found and generating one fails too, localeName_ stays empty and SetUp skips
    // each test.
    static void SetUpTestSuite() {
        LibcLocaleLeakGuard guard;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "es_ES.UTF-8",
                                 "it_IT.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
            if (hasDecimalComma(name)) {
                localeName_ = name;
                return;
            }
        }
        generateLocale();
    }

    static void TearDownTestSuite() {
        LibcLocaleLeakGuard guard;
        // localeDir_ is set as soon as the folder exists, so it is removed even when localedef
        // produced nothing usable. The error_code overload keeps a failed removal from throwing.
        if (!localeDir_.empty()) {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(localeDir_, ignored);
            localeDir_.clear();
        }
    }

    void SetUp() override {
        if (localeName_.empty()) {
            GTEST_SKIP() << "no locale with a decimal comma is installed and de_DE could not "
                            "be generated (install Debian's \"locales\" package)";
        }
        LibcLocaleLeakGuard guard;
        // setlocale comes first because it reports an unknown name by returning null, which gives
        // a readable failure, whereas the std::locale constructor below would throw.
        ASSERT_NE(std::setlocale(LC_ALL, localeName_.c_str()), nullptr);
        // printf and its relatives follow the C locale and newly made streams follow the global
        // C++ locale, so both must use the comma for the tests to cover either way of converting.
        std::locale::global(std::locale(localeName_.c_str()));
        // Proof that the process really writes decimal commas now.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", 1.5);
        ASSERT_STREQ(buffer, "1,5") << "locale " << localeName_;
    }

    // GoogleTest calls this even after a skip or a failed assertion in SetUp, so a half-finished
    // switch is undone as well.
    void TearDown() override {
        LibcLocaleLeakGuard guard;
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }

private:
    static bool hasDecimalComma(const char* name) {
        if (std::setlocale(LC_ALL, name) == nullptr) {
            return false;
        }
        // The answer is stored before the locale is put back, because a later setlocale call may
        // overwrite the data localeconv points to.
        const bool comma = std::string(std::localeconv()->decimal_point) == ",";
        std::setlocale(LC_ALL, "C");
        return comma;
    }

    static void generateLocale() {
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
            return;
        }
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/vocalino-locale-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return;
        }
        localeDir_ = dir;
        const std::string command =
            "localedef -c -i de_DE -f UTF-8 '" + localeDir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        // localedef may warn with a non-zero status yet write a usable locale;
        // the decimal-comma check below decides.
        (void)std::system(command.c_str());
        // Must come before the check below, since glibc finds the new locale only through LOCPATH.
        // The variable stays set until TearDownTestSuite because SetUp loads the locale again for
        // each test.
        setenv("LOCPATH", localeDir_.c_str(), 1);
        if (hasDecimalComma("de_DE.UTF-8")) {
            localeName_ = "de_DE.UTF-8";
        }
    }

    static std::string localeName_;
    static std::string localeDir_;
};

std::string KpUtilityCommaLocale::localeName_;
std::string KpUtilityCommaLocale::localeDir_;

TEST_F(KpUtilityCommaLocale, DoubleToStringStillWritesPoints) {
    expectDoubleToStringTable();
    EXPECT_EQ(KpUtility::doubleToString(1234567.5, 0), "1234567.5");  // no grouping either
}

TEST_F(KpUtilityCommaLocale, StringToDoubleStillReadsPoints) { expectStringToDoubleTable(); }

TEST_F(KpUtilityCommaLocale, RoundTripKeepsFifteenDigits) { expectRoundTrip(5000); }

TEST_F(KpUtilityCommaLocale, FloatToStringStillWritesPoints) {
    EXPECT_EQ(KpUtility::floatToString(1234.5), "1234.500000");
}

// Replaces the clock for one test and always puts the wall clock back.
class KpUtilityClock : public ::testing::Test {
protected:
    void TearDown() override { KpUtility::setClock({}); }
};

TEST_F(KpUtilityClock, ReplacedClockDrivesBothReadings) {
    double now = 1234.75;
    // The hook captures by reference, so assigning to now moves the clock without installing it
    // again.
    KpUtility::setClock([&now] { return now; });
    EXPECT_EQ(KpUtility::timeIntervalSince1970(), 1234.75);
    EXPECT_EQ(KpUtility::secondsSince1970(), 1234);
    now = 1235.0;  // the hook is read on every call, not once
    EXPECT_EQ(KpUtility::timeIntervalSince1970(), 1235.0);
    EXPECT_EQ(KpUtility::secondsSince1970(), 1235);
    now = -0.5;
    EXPECT_EQ(KpUtility::secondsSince1970(), 0);  // truncated towards zero
}

// Converting a double outside the int range is undefined in C++, so such readings need fixed
// answers. For example, 1e12 is above 2147483647 and gives that limit, while a NaN, which has no
// order, gives 0.
TEST_F(KpUtilityClock, SecondsOfAnUnrepresentableClockArePinned) {
    const struct {
        double clock;
        int seconds;
    } cases[] = {
        {kInf, std::numeric_limits<int>::max()},
        {-kInf, std::numeric_limits<int>::min()},
        {1e12, std::numeric_limits<int>::max()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        KpUtility::setClock([&c] { return c.clock; });
        EXPECT_EQ(KpUtility::secondsSince1970(), c.seconds) << "clock " << c.clock;
        unsigned int year = 0;
        // No value is expected here; the call only has to return for clocks that no calendar date
        // can express. Null pointers mark fields the caller does not want.
        KpUtility::timeNowYMDhms(&year, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

TEST_F(KpUtilityClock, EmptyFunctionRestoresWallClock) {
    // A reading of 5 lies far below the wall clock, so a hook left in place would fail the lower
    // bounds.
    KpUtility::setClock([] { return 5.0; });
    KpUtility::setClock({});
    const std::time_t before = std::time(nullptr);
    const double interval = KpUtility::timeIntervalSince1970();
    const int seconds = KpUtility::secondsSince1970();
    const std::time_t after = std::time(nullptr);
    // time() may lag the microsecond clock by a tick, hence one second slack.
    EXPECT_GE(interval, static_cast<double>(before) - 1.0);
    EXPECT_LE(interval, static_cast<double>(after) + 1.0);
    EXPECT_GE(seconds, static_cast<int>(before) - 1);
    EXPECT_LE(seconds, static_cast<int>(after) + 1);
}

TEST_F(KpUtilityClock, TimeNowFollowsTheClockInLocalTime) {
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned. After that, oldTz only
    // tells whether TZ was set at all, so that an unset variable is unset again at the end.
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // The fraction .9 must be dropped, not rounded: second 20 is expected, not 21.
    KpUtility::setClock([] { return 1700000000.9; });  // 2023-11-14 22:13:20 UTC
    unsigned int f[6] = {0, 0, 0, 0, 0, 0};
    KpUtility::timeNowYMDhms(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const unsigned int expected[6] = {2023, 11, 14, 22, 13, 20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f[i], expected[i]) << "field " << i;
    }

    // POSIX counts offsets west of Greenwich, so the minus sign means east. 22:13 UTC plus nine
    // hours is 07:13 on the next day, the 15th.
    setenv("TZ", "JST-9", 1);  // nine hours east, no daylight saving
    tzset();
    unsigned int day = 0;
    unsigned int hour = 0;
    KpUtility::timeNowYMDhms(nullptr, nullptr, &day, &hour, nullptr, nullptr);
    EXPECT_EQ(day, 15u);
    EXPECT_EQ(hour, 7u);

    if (oldTz) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(KpUtilityRandom, EmptyRangeReturnsMin) {
    // A maximum at or below the minimum gives the minimum, and the bounds are not swapped: {7, 3}
    // returns 7.
    struct {
        int min, max;
    } const cases[] = {{5, 5}, {7, 3}, {-1, -10}, {0, 0}, {std::numeric_limits<int>::max(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KpUtility::randomInt(c.min, c.max), c.min) << c.min << ".." << c.max;
    }
    EXPECT_EQ(KpUtility::randomFloat(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(KpUtility::randomFloat(3.0f, -1.0f), 3.0f);
}

TEST(KpUtilityRandom, IntUsesTheSharedGeneratorModuloTheRange) {
    for (long seed : {1L, 42L, 987654321L}) {
        srand48(seed);
        std::vector<long> draws;
        draws.reserve(50);
        for (int i = 0; i < 50; ++i) {
            draws.push_back(lrand48());
        }
        // Seeding again replays the recorded draws, so the test passes only if each randomInt call
        // takes exactly one lrand48 value. The closed range -10..20 has 31 values: a draw of 100
        // leaves 100 % 31 = 7 and gives -3.
        srand48(seed);
        for (long r : draws) {
            ASSERT_EQ(KpUtility::randomInt(-10, 20), static_cast<int>(-10 + r % 31));
        }
    }
}

TEST(KpUtilityRandom, IntCoversTheWholeClosedRange) {
    srand48(3);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = KpUtility::randomInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
}

// The full range holds 2^32 values, which does not fit an int. lrand48 stays below 2^31, so the
// remainder is the draw itself and the result is lowest + r, which is always negative.
TEST(KpUtilityRandom, IntOverTheFullIntRangeStaysDefined) {
    srand48(11);
    const long r = lrand48();
    srand48(11);
    const int lowest = std::numeric_limits<int>::min();
    EXPECT_EQ(KpUtility::randomInt(lowest, std::numeric_limits<int>::max()),
              static_cast<int>(lowest + r));
}

TEST(KpUtilityRandom, FloatScalesThirtyOneBitsIntoTheRange) {
    srand48(5);
    std::vector<long> draws;
    draws.reserve(200);
    for (int i = 0; i < 200; ++i) {
        draws.push_back(lrand48());
    }
    srand48(5);
    for (long r : draws) {
        // Follows the same order of double and float steps, because the results are compared
        // exactly. A draw of 2^30 gives 0.5, then 0.5 * 6 - 2 = 1.
        const float expected =
            static_cast<float>(static_cast<double>(r) / 2147483648.0) * (4.0f - -2.0f) + -2.0f;
        const float v = KpUtility::randomFloat(-2.0f, 4.0f);
        ASSERT_EQ(v, expected);
        ASSERT_GE(v, -2.0f);
        // The upper bound is included: the largest draws divided by 2^31 are just under 1 and
        // round to 1.0f in the cast, which gives exactly 4.
        ASSERT_LE(v, 4.0f);
    }
}

TEST(KpUtilityFormat, IntegersAsPrintf) {
    EXPECT_EQ(KpUtility::intToString(0), "0");
    EXPECT_EQ(KpUtility::intToString(-42), "-42");
    EXPECT_EQ(KpUtility::intToString(std::numeric_limits<int>::max()), "2147483647");
    EXPECT_EQ(KpUtility::intToString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(KpUtility::longToString(0L), "0");
    EXPECT_EQ(KpUtility::longToString(1234567890123L), "1234567890123");
    // These two limits hold where long has 64 bits.
    EXPECT_EQ(KpUtility::longToString(std::numeric_limits<long>::max()), "9223372036854775807");
    EXPECT_EQ(KpUtility::longToString(std::numeric_limits<long>::min()), "-9223372036854775808");
}

// Unlike doubleToString, this keeps the sign of negative zero and never uses an exponent.
TEST(KpUtilityFormat, FloatWithSixDecimals) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {1.5, "1.500000"},
        {-2.25, "-2.250000"},
        {1e-7, "0.000000"},
        {0.0000015, "0.000002"},
        {1234567.125, "1234567.125000"},
        {1e20, "100000000000000000000.000000"},
        {kInf, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KpUtility::floatToString(c.value), c.expected);
    }
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> any(-1e9, 1e9);
    for (int i = 0; i < 1000; ++i) {
        const double x = any(rng);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", x);
        ASSERT_EQ(KpUtility::floatToString(x), buffer);
    }
    const std::string huge = KpUtility::floatToString(DBL_MAX);
    // DBL_MAX has 309 digits before the point; the other seven characters are the point and six
    // decimals, so a small fixed buffer would cut the text.
    EXPECT_EQ(huge.size(), 309u + 7u);  // every digit of the integer part is written
}

// Reading skips leading white space, takes an optional sign and 0x, and stops at the first other
// character: "12g" gives 0x12 = 18. Eight digits fill all 32 bits, so "ffffffff" comes out as -1.
// Text without a digit gives 0.
TEST(KpUtilityFormat, HexAsScanf) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"  7f", 127},
        {"\t10", 16},
        {"12g", 18},
        {"+10", 16},
        {"-1", -1},
        {"ffffffff", -1},
        {"7fffffff", 0x7fffffff},
        {"80000000", std::numeric_limits<int>::min()},
        {"g", 0},
        {"", 0},
        {"   ", 0},
        {"xyz", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KpUtility::stringToXInt(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

// Tabs and newlines are kept and also stop the trimming: " \tab\n " loses only its outer spaces.
TEST(KpUtilityTrim, RemovesOnlySpacesAtBothEnds) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"   ", ""},
        {"", ""},
        {"  ab ", "ab"},
        {"ab", "ab"},
        {" a b ", "a b"},
        {"\tab\t", "\tab\t"},
        {" \tab\n ", "\tab\n"},
        {"x   ", "x"},
        {"   x", "x"},
        {" ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KpUtility::stringTrim(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

}  // namespace
