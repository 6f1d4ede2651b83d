#pragma once

#include <string>
#include <vector>

namespace vocalino {

// The few bits of JSON the command line writes, with stable spacing.
class JsonText {
public:
    // A JSON string literal; UTF-8 passes through, control characters are escaped.
    static std::string quote(const std::string& text);
    static std::string array(const std::vector<std::string>& items);
};

}  // namespace vocalino
