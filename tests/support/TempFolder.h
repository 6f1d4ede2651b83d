#pragma once

#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file at a path relative to the folder, making its folders.
    void write(const std::string& relative, const std::string& contents) const;
    void makeFolder(const std::string& relative) const;

private:
    std::string path_;
};

}  // namespace testsupport
