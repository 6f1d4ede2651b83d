#pragma once

#include <string>

namespace vocalino {

// Text from the command line or a file, made safe to show in a message:
// control characters (C0, DEL and C1) become visible escapes such as \e or
// \x07, so a crafted argument can neither clear nor recolour the terminal.
// Other UTF-8 stays as it is.
class MessageText {
public:
    static std::string printable(const std::string& text);
    // An input as a message quotes it: whole when short, else its start and
    // its length, so a token of 100,000 keys is one readable line.
    static std::string excerpt(const std::string& text);
    // printable(excerpt(text)).
    static std::string shown(const std::string& text);
};

}  // namespace vocalino
