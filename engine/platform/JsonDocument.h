#pragma once

#include <memory>
#include <string>

namespace engine {

// A parsed JSON text, for code that must not see the parser itself. Only
// what reading a flat settings object needs: parse, test the top value, read
// string members.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses the whole text (embedded NULs included) with the parser's
    // default rules and nesting at most kMostJsonDepth deep; false on a parse
    // error, which getParseError describes.
    bool parse(const std::string& text);
    bool hasParseError() const;
    // "" when the last parse succeeded.
    std::string getParseError() const;

    bool isObject() const;
    bool isArray() const;
    // True when the top value is an object with a string member of that name.
    bool hasStringMember(const std::string& name) const;
    // The member's text, or the default when it is missing or not a string.
    std::string getString(const std::string& name, const std::string& defaultValue = "") const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
