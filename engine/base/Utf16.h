#pragma once

#include <cstddef>
#include <string>

namespace engine {

// UTF-8 to UTF-16 and back: Java strings hold UTF-16, and the JNI's own
// "UTF" functions speak modified UTF-8, which mangles characters outside the
// Basic Multilingual Plane and embedded NULs. Both directions accept any
// input: each maximal ill-formed part of a UTF-8 text, and each UTF-16
// surrogate without its partner, becomes one U+FFFD.
class Utf16 {
public:
    Utf16() = delete;

    static std::u16string fromUtf8(const std::string& utf8);
    static std::string toUtf8(const std::u16string& utf16);
    static std::string toUtf8(const char16_t* units, std::size_t length);
};

}  // namespace engine
