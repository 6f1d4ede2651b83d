#include "engine/render/FontName.h"

#include <cctype>
#include <cstring>

namespace engine {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

FontName FontName::parse(const std::string& fontName) {
    FontName name;
    std::string family = fontName;
    // "Family-Style" as PostScript names are written.
    const auto dash = family.rfind('-');
    if (dash != std::string::npos && dash > 0) {
        const std::string style = lower(family.substr(dash + 1));
        const bool known =
            style.empty() || style == "regular" || style == "roman" || style == "book" ||
            style == "normal" || style.find("bold") != std::string::npos ||
            style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
        if (known) {
            name.bold = style.find("bold") != std::string::npos;
            name.italic = style.find("italic") != std::string::npos ||
                          style.find("oblique") != std::string::npos;
            family = family.substr(0, dash);
        }
    }
    // PostScript vendor tails: "ArialMT", "TimesNewRomanPSMT".
    for (const char* tail : {"PSMT", "MT"}) {
        if (endsWith(family, tail) && family.size() > std::strlen(tail) + 1 &&
            std::islower(
                static_cast<unsigned char>(family[family.size() - std::strlen(tail) - 1]))) {
            family.resize(family.size() - std::strlen(tail));
            break;
        }
    }
    // "TrebuchetMS" -> "Trebuchet MS": a word starts at a capital after a
    // small letter; names already spaced stay as they are.
    std::string spaced;
    for (std::size_t i = 0; i < family.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(family[i]);
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(family[i - 1]))) {
            spaced += ' ';
        }
        spaced += static_cast<char>(c);
    }
    name.family = spaced;
    return name;
}

std::vector<std::string> FontName::standInsFor(const std::string& family) {
    const std::string f = lower(family);
    // DejaVu Sans comes from Bitstream Vera, drawn for screens like Verdana;
    // Open Sans is a humanist sans like Trebuchet MS; DejaVu Serif has the
    // large x-height and sturdy serifs of Georgia.
    if (f == "verdana" || f == "tahoma") return {"DejaVu Sans"};
    if (f == "trebuchet ms" || f == "trebuchet") return {"Open Sans", "DejaVu Sans"};
    if (f == "georgia") return {"DejaVu Serif"};
    if (f == "helvetica" || f == "arial") return {"Liberation Sans", "DejaVu Sans"};
    if (f == "times new roman" || f == "times") return {"Liberation Serif", "DejaVu Serif"};
    return {};
}

}  // namespace engine
