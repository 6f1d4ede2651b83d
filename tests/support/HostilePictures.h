#pragma once

// Picture files as a hostile resource folder holds them: small files whose
// header claims a picture of any size, built with the format's own checks
// (CRCs) intact so that only the size is wrong.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace testsupport {

inline void appendBigEndian(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift));
}

inline void appendPngChunk(std::string* out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out->append(typed);
    appendBigEndian(out,
                    static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                static_cast<uInt>(typed.size()))));
}

// A PNG of width x height pixels of 8-bit samples of the colour type (0
// grey, 2 RGB, 6 RGBA) whose pixel data stops after a few rows.
inline std::string pngClaiming(uint32_t width, uint32_t height, uint8_t colourType) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(&header, width);
    appendBigEndian(&header, height);
    header += std::string{8, static_cast<char>(colourType), 0, 0, 0};
    appendPngChunk(&png, "IHDR", header);
    const std::string rows(4096, '\0');
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(size);
    appendPngChunk(&png, "IDAT", packed);
    appendPngChunk(&png, "IEND", "");
    return png;
}

}  // namespace testsupport
