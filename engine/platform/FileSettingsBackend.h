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
// survive. A path that names something other than a regular file is
// neither read nor written.
//
// A file that holds no JSON object is moved aside (to "<file>.corrupt",
// numbered if taken) with a warning only when it is the program's own: the
// settings file at its default place, a regular file of this user reached
// without a link. Any other (a file the user named, a link into a dotfiles
// folder) may be someone's notes: it is said once, left untouched, and the
// run keeps its settings in memory.
class FileSettingsBackend : public SettingsBackend {
public:
    enum class Place {
        Named,    // a file the user named
        Default,  // the program's own file at defaultPath()
    };
    explicit FileSettingsBackend(std::string path, Place place = Place::Named);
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

    // $XDG_CONFIG_HOME/vocalino/settings.json, or ~/.config/... without it
    // (the home from the password database when HOME is unset); "" when no
    // home is known.
    static std::string defaultPath();
    // Why the file a user named cannot be the settings file, or "" when it
    // can: it is missing (made on the first save), holds a JSON object, or
    // is no regular file (neither read nor written, as any special file).
    static std::string checkNamedFile(const std::string& path);

private:
    struct Stored;
    // The file as the program found it, or false (warned) when the path
    // cannot be used as a settings file.
    bool readStored(const std::string& target, Stored* stored, bool forSave);
    bool usableTarget(std::string* target);
    // Moves the program's own broken file aside; false when it is not ours
    // to move or not there as it was read, or with *failure when the move
    // failed.
    bool moveAside(const std::string& target, int fd, std::string* aside, std::string* failure);
    void keepInMemory(const std::string& why);
    // Reads the file under the folder's lock and hands it to
    // change(target, stored), which writes it back before the lock goes.
    // False (warned) when there is no file to write or it cannot be read.
    template <typename Change>
    bool rewrite(const Change& change);
    bool write(const std::string& target, const std::string& text);
    void warnNotAFile();

    std::string path_;
    Place place_;
    bool notAFileWarned_ = false;
    // Set once a file not ours to move was found broken: the run goes on
    // in memory and never writes it.
    bool inMemory_ = false;
};

}  // namespace engine
