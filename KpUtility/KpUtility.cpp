#include "KpUtility/KpUtility.h"
#include "KpUtility/KpCrypto.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace {

constexpr int kDefaultPrecision = 15;

int clampPrecision(int precision) {
    return (precision >= 1 && precision <= kDefaultPrecision) ? precision : kDefaultPrecision;
}

// Lives in a function so it exists before any static initialiser asks the time.
std::function<double()>& clockHook() {
    static std::function<double()> hook;
    return hook;
}

double wallClock() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

// A replaced clock may return anything; converting a NaN or out-of-range
// double to an integer is undefined, so those are pinned first.
double truncatedWithin(double seconds, double lowest, double highest) {
    if (std::isnan(seconds)) {
        return 0.0;
    }
    return std::trunc(std::min(std::max(seconds, lowest), highest));
}

// Whole seconds of the current clock, truncated towards zero.
long long wholeSeconds() {
    const std::function<double()>& hook = clockHook();
    if (!hook) {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return static_cast<long long>(tv.tv_sec);
    }
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    return static_cast<long long>(truncatedWithin(hook(), -kLimit, kLimit));
}

// The C locale for number reading, made once: "." is the decimal point
// whatever the process locale says.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isClassicSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a double the way a classic-locale input stream does, without the
// cost of building one: after leading white space the stream takes the
// longest run that can still be a number (sign, digits, one ".", and an
// "e" with optional sign only after a digit) and then converts that whole
// field; a field that is not a complete number reads 0, one beyond the
// double range the largest finite value of its sign.
double readLikeClassicStream(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isClassicSpace(text[i])) ++i;
    std::string field;
    if (i < n && (text[i] == '+' || text[i] == '-')) field += text[i++];
    bool mantissaDigit = false, point = false, exponent = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (!exponent) mantissaDigit = true;
            field += c;
        } else if (c == '.' && !point && !exponent) {
            point = true;
            field += c;
        } else if ((c == 'e' || c == 'E') && mantissaDigit && !exponent) {
            exponent = true;
            field += c;
            if (i + 1 < n && (text[i + 1] == '+' || text[i + 1] == '-')) field += text[++i];
        } else {
            break;
        }
    }
    if (field.empty()) return 0.0;
    char* end = nullptr;
    const double v = strtod_l(field.c_str(), &end, cLocale());
    if (end != field.c_str() + field.size()) return 0.0;
    if (v == std::numeric_limits<double>::infinity()) return std::numeric_limits<double>::max();
    if (v == -std::numeric_limits<double>::infinity()) return -std::numeric_limits<double>::max();
    return v;
}

}  // namespace

double KpUtility::stringToDouble(std::string text, int precision) {
    if (text.empty() || text == "-0") {
        return 0.0;
    }
    // Display texts may carry thousands separators.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());

    // The precision has no effect on reading; it is only accepted.
    (void)clampPrecision(precision);
    return readLikeClassicStream(text);
}

std::string KpUtility::doubleToString(double value, int precision) {
    if (value == 0.0) {
        return "0";  // also for -0.0, which would otherwise print "-0"
    }
    // to_chars in general format with a precision writes exactly what
    // printf "%.*g" writes in the C locale, whatever the process locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general,
                                 clampPrecision(precision));
    return std::string(buf, r.ptr);
}

int KpUtility::secondsSince1970() {
    const std::function<double()>& hook = clockHook();
    if (hook) {
        return static_cast<int>(truncatedWithin(hook(), INT_MIN, INT_MAX));
    }
    // The interface is an int: past January 2038 this wraps, as a 32-bit time does.
    return static_cast<int>(wholeSeconds());
}

double KpUtility::timeIntervalSince1970() {
    const std::function<double()>& hook = clockHook();
    return hook ? hook() : wallClock();
}

void KpUtility::setClock(std::function<double()> clock) { clockHook() = std::move(clock); }

void KpUtility::timeNowYMDhms(unsigned int* year, unsigned int* month, unsigned int* day,
                              unsigned int* hour, unsigned int* minute, unsigned int* second) {
    const std::time_t now = static_cast<std::time_t>(wholeSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    const auto put = [](unsigned int* target, int field) {
        if (target != nullptr) {
            *target = static_cast<unsigned int>(field);
        }
    };
    put(year, local.tm_year + 1900);
    put(month, local.tm_mon + 1);
    put(day, local.tm_mday);
    put(hour, local.tm_hour);
    put(minute, local.tm_min);
    put(second, local.tm_sec);
}

int KpUtility::randomInt(int min, int max) {
    if (min >= max) {
        return min;
    }
    // Wide arithmetic so that even the full int range cannot overflow.
    const long long span = static_cast<long long>(max) - min + 1;
    const long long r = lrand48();
    return static_cast<int>(min + r % span);
}

float KpUtility::randomFloat(float min, float max) {
    if (min >= max) {
        return min;
    }
    const float unit = static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
    return unit * (max - min) + min;
}

std::string KpUtility::intToString(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string KpUtility::longToString(long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string KpUtility::floatToString(double value) {
    // "%f" through a classic-locale stream: six decimals, always a ".".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios_base::fixed, std::ios_base::floatfield);
    out.precision(6);
    out << value;
    return out.str();
}

// The text stays a value parameter: that is the class's published signature.
int KpUtility::stringToXInt(std::string text) {  // NOLINT(performance-unnecessary-value-param)
    unsigned int value = 0;
    if (std::sscanf(text.c_str(), "%x", &value) != 1) {
        return 0;
    }
    return static_cast<int>(value);
}

std::string KpUtility::stringTrim(std::string text) {
    const std::string::size_type last = text.find_last_not_of(' ');
    if (last == std::string::npos) {
        return std::string();
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// ---- Device identity ------------------------------------------------------

std::string KpUtility::macAddress() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        return "";
    }
    std::string address;
    ifconf conf;
    std::memset(&conf, 0, sizeof conf);
    // Without a buffer the query answers the size the list needs.
    if (ioctl(sock, SIOCGIFCONF, &conf) == 0 && conf.ifc_len > 0) {
        const int length = conf.ifc_len;
        char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
        if (buffer) {
            conf.ifc_len = length;
            conf.ifc_buf = buffer;
            if (ioctl(sock, SIOCGIFCONF, &conf) == 0) {
                const size_t listed = static_cast<size_t>(conf.ifc_len);
                for (size_t at = 0; at + sizeof(ifreq) <= listed && address.empty();
                     at += sizeof(ifreq)) {
                    ifreq request;
                    std::memcpy(&request, buffer + at, sizeof request);
                    if (std::strncmp(request.ifr_name, "lo", IFNAMSIZ) == 0) {
                        continue;
                    }
                    if (ioctl(sock, SIOCGIFHWADDR, &request) != 0) {
                        continue;
                    }
                    const unsigned char* b =
                        reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
                    char text[18];
                    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1],
                                  b[2], b[3], b[4], b[5]);
                    address = text;
                }
            }
            std::free(buffer);
        }
    }
    close(sock);
    return address;
}

std::string KpUtility::uniqueGlobalDeviceIdentifier() { return KpCrypto::stringMD5(macAddress()); }

std::string KpUtility::uniqueDeviceIdentifier(const std::string& salt) {
    return KpCrypto::stringMD5(macAddress() + salt);
}
