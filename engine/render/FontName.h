#pragma once

#include <string>
#include <vector>

namespace engine {

// A label's font name as the screens give it ("Verdana-Bold", "TrebuchetMS",
// "Georgia-BoldItalic"), split into a family and a style, and the open
// families that stand in for the named ones. Every text backend reads names
// this way, so the window and the browser choose the same fonts.
struct FontName {
    std::string family;  // "Trebuchet MS"
    bool bold = false;
    bool italic = false;

    static FontName parse(const std::string& fontName);
    // Open families asked for along with one a Debian machine lacks.
    static std::vector<std::string> standInsFor(const std::string& family);
};

}  // namespace engine
