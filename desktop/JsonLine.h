#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vocalino {

// One JSON object on one line, as `keys --json` and `speak --json` print
// them, written by rapidjson's Writer: members in the order they are added.
class JsonLine {
public:
    JsonLine();
    ~JsonLine();
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    JsonLine& text(const char* name, const std::string& value);
    JsonLine& number(const char* name, int value);
    JsonLine& flag(const char* name, bool value);
    JsonLine& texts(const char* name, const std::vector<std::string>& values);
    JsonLine& texts(const char* name, const std::string* values, size_t count);

    // Starts a new object in the same buffer: a line per step costs no
    // allocation once the buffer has grown.
    JsonLine& clear();
    // Appends the finished object to out, without a line end.
    void appendTo(std::string& out);

    // The finished object, without a line end.
    std::string str();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vocalino
