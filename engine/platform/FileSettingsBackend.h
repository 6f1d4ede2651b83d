#pragma once

#include <string>

#include "engine/platform/SettingsBackend.h"

namespace engine {

// One JSON object in one file. Saving writes a temporary file beside it,
// syncs it and renames it over the old one, so a crash leaves either the old
// or the new file, never a torn one; a link is followed and its target
// replaced. Each save re-reads the file under a lock and changes only the
// keys it was given, so programs sharing the file keep each other's changes,
// and members this program cannot hold (arrays, null, large integers)
// survive. A file that cannot be parsed is moved aside (to
// "<file>.corrupt", numbered if taken) with a warning. A path that names
// something other than a regular file is neither read nor written.
class FileSettingsBackend : public SettingsBackend {
public:
    explicit FileSettingsBackend(std::string path);
    Values load() override;
    // The file holds these values afterwards (and the members it held that
    // no Value can hold).
    bool save(const Values& values) override;
    bool saveChanges(const Values& current, const Changes& changes, Values* merged) override;
    const std::string& getPath() const { return path_; }

    static std::string toJson(const Values& values);
    // False when the text is not a JSON object; members of other kinds
    // (arrays, null, large integers) are skipped.
    static bool fromJson(const std::string& text, Values* out);

    // $XDG_CONFIG_HOME/vocalino/settings.json, or ~/.config/... without it.
    static std::string defaultPath();

private:
    struct Stored;
    // The file as the program found it, or false (warned) when the path
    // cannot be used as a settings file.
    bool readStored(const std::string& target, Stored* stored, bool forSave);
    bool usableTarget(std::string* target);
    // Reads the file under the folder's lock and hands it to
    // change(target, stored), which writes it back before the lock goes.
    // False (warned) when there is no file to write or it cannot be read.
    template <typename Change>
    bool rewrite(const Change& change);
    bool write(const std::string& target, const std::string& text);
    void warnNotAFile();

    std::string path_;
    bool notAFileWarned_ = false;
};

}  // namespace engine
