#pragma once

#include <functional>
#include <string>

// Engine-free helpers: number/text conversions, time, random numbers and
// trimming. All texts follow the classic C locale ("." as decimal point, no
// thousands separators, "e" exponents) whatever the process locale is, because
// the calculator keeps every number as such text.
class KpUtility {
public:
    KpUtility() = delete;

    // The number at the start of the text (thousands commas ignored), 0.0 when
    // there is none. The precision has no effect on the result.
    static double stringToDouble(std::string text, int precision);
    // At most `precision` significant digits, as printf "%.*g"; 0 or any value
    // outside 1..15 means 15. Both zeros give "0".
    static std::string doubleToString(double value, int precision);

    static int secondsSince1970();
    static double timeIntervalSince1970();
    // Replaces the clock behind the two functions above (and timeNowYMDhms),
    // so a frame loop on virtual time can drive everything timed. An empty
    // function restores the wall clock.
    static void setClock(std::function<double()> clock);
    // Local time of the current clock; a null pointer skips its field.
    static void timeNowYMDhms(unsigned int* year, unsigned int* month, unsigned int* day,
                              unsigned int* hour, unsigned int* minute, unsigned int* second);

    // Both draw from the C library's lrand48, which nothing here seeds.
    static int randomInt(int min, int max);
    static float randomFloat(float min, float max);

    static std::string intToString(int value);
    static std::string longToString(long value);
    static std::string floatToString(double value);
    static int stringToXInt(std::string text);
    // Strips the space character (0x20) only; tabs and line ends stay.
    static std::string stringTrim(std::string text);

    // ---- Device identity (MAC address and its digests) ----------------------
    // Added together with the digest helpers; nothing above depends on them.
    // The hardware address of the first interface other than "lo" that has
    // one, as "%02X:%02X:%02X:%02X:%02X:%02X"; "" when none can be read.
    static std::string macAddress();
    // KpCrypto::stringMD5 of macAddress().
    static std::string uniqueGlobalDeviceIdentifier();
    // KpCrypto::stringMD5 of macAddress() followed directly by the salt.
    static std::string uniqueDeviceIdentifier(const std::string& salt);
};
