#pragma once

#include <string>

#include "engine/platform/SettingsBackend.h"

namespace engine {

// One JSON object in one file. Saving writes a temporary file beside it,
// syncs it and renames it over the old one, so a crash leaves either the old
// or the new file, never a torn one. A file that cannot be parsed is moved
// aside (to "<file>.corrupt", numbered if taken) with a warning.
class FileSettingsBackend : public SettingsBackend {
public:
    explicit FileSettingsBackend(std::string path);
    Values load() override;
    bool save(const Values& values) override;
    const std::string& getPath() const { return path_; }

    static std::string toJson(const Values& values);
    // False when the text is not a JSON object; members of other kinds
    // (arrays, null, floats) are skipped.
    static bool fromJson(const std::string& text, Values* out);

    // $XDG_CONFIG_HOME/vocalino/settings.json, or ~/.config/... without it.
    static std::string defaultPath();

private:
    std::string path_;
};

}  // namespace engine
