/*
 * Assembles whole WAV files in memory, building the samples first because the header in front of
 * them states their length. Numbers are split into bytes by shifting, low byte first, so the
 * host's byte order does not matter.
 */
#include "support/TestWav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testsupport {
namespace {

void putU16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void putU32(std::string& out, unsigned long v) {
    putU16(out, static_cast<unsigned>(v & 0xffff));
    putU16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

std::string header(unsigned formatTag, int bits, int channels, int rate, std::size_t dataBytes) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 gives 36.
    putU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, formatTag);
    putU16(out, static_cast<unsigned>(channels));
    putU32(out, static_cast<unsigned long>(rate));
    // Bytes per second, then bytes per frame: 16-bit mono at 44100 gives 88200 and 2.
    putU32(out, static_cast<unsigned long>(rate * channels * bits / 8));
    putU16(out, static_cast<unsigned>(channels * bits / 8));
    putU16(out, static_cast<unsigned>(bits));
    out += "data";
    putU32(out, dataBytes);
    return out;
}

}  // namespace

std::string TestWav::encode(int bits, int channels, int rate, const std::vector<double>& samples) {
    std::string data;
    for (double s : samples) {
        s = std::clamp(s, -1.0, 1.0);
        if (bits == 8) {
            // Silence sits at 128, so -1, 0 and 1 become 1, 128 and 255.
            data.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128 + s * 127))));
        } else {
            // Full scale is symmetric: -1 becomes -32767, stored as bytes 01 80.
            putU16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
        }
    }
    return header(1, bits, channels, rate, data.size()) + data;
}

std::string TestWav::constant16(int channels, int rate, int frames, int value) {
    std::string data;
    for (int i = 0; i < frames * channels; ++i) {
        putU16(data, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return header(1, 16, channels, rate, data.size()) + data;
}

std::string TestWav::unknownFormat() {
    std::string data(400, '\x11');
    // The 400 bytes make 200 whole mono frames, so only the tag is odd.
    return header(0x7777, 16, 1, 44100, data.size()) + data;
}

}  // namespace testsupport
