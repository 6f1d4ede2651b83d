#include "engine/platform/FileSettingsBackend.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JsonParse.h"
#include "engine/platform/SafeFileWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace engine {
namespace {

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p for the folder that will hold the file; a failure shows when the
// file itself cannot be created.
void makeParentFolders(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            std::string dir = path.substr(0, i);
            ::mkdir(dir.c_str(), 0755);
        }
    }
}

enum class ReadResult { Ok, Missing, NotAFile, Failed };

// A descriptor closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Reads the file at `path`, never through a link in its last part (the
// caller has followed those), and keeps it open in *kept so what is done
// to it afterwards can be checked to be done to the same file.
ReadResult readWhole(const std::string& path, std::string* out, Descriptor* kept) {
    // Non-blocking, so a FIFO under the name cannot hold the program up
    // before fstat tells what it is.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    kept->reset(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::NotAFile;
    out->clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadResult::Failed;
        }
        out->append(buf, static_cast<size_t>(n));
    }
    return ReadResult::Ok;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// rename that never replaces what is at `to`: EEXIST when it is taken.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: the best that can be done is to look first.
    if (pathExists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

// Holds the folder's lock for one save. The folder, not the file: the file
// is replaced by every save, so a lock on it would guard an old inode.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

rapidjson::Value toJsonValue(const Value& v, rapidjson::Document::AllocatorType& a) {
    switch (v.getType()) {
        case Value::Type::Bool:
            return rapidjson::Value(v.asBool());
        case Value::Type::Int:
            return rapidjson::Value(v.asInt());
        case Value::Type::Double:
            // JSON has no NaN or infinity; the writer would leave the key
            // without a value and the whole file unreadable.
            if (std::isfinite(v.asDouble())) return rapidjson::Value(v.asDouble());
            return rapidjson::Value();
        case Value::Type::String:
            return rapidjson::Value(v.asString().data(),
                                    static_cast<rapidjson::SizeType>(v.asString().size()), a);
        case Value::Type::None:
            break;
    }
    return rapidjson::Value();
}

// The member as a Value; false for what a Value cannot hold.
bool fromJsonValue(const rapidjson::Value& v, Value* out) {
    if (v.IsBool()) {
        *out = Value(v.GetBool());
    } else if (v.IsInt()) {
        *out = Value(v.GetInt());
    } else if (v.IsString()) {
        *out = Value(std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsDouble()) {
        *out = Value(v.GetDouble());
    } else {
        return false;
    }
    return true;
}

rapidjson::Value keyOf(const std::string& key, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(key.data(), static_cast<rapidjson::SizeType>(key.size()), a);
}

void setMember(rapidjson::Document* doc, const std::string& key, const Value& value) {
    auto& a = doc->GetAllocator();
    auto it = doc->FindMember(keyOf(key, a));
    if (it != doc->MemberEnd()) {
        it->value = toJsonValue(value, a);
    } else {
        doc->AddMember(keyOf(key, a), toJsonValue(value, a), a);
    }
}

void fillDocument(rapidjson::Document* doc, const SettingsBackend::Values& values) {
    doc->SetObject();
    for (const auto& kv : values) setMember(doc, kv.first, kv.second);
}

SettingsBackend::Values valuesOf(const rapidjson::Document& doc) {
    SettingsBackend::Values out;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        Value v;
        if (fromJsonValue(it->value, &v)) {
            out[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(v);
        }
    }
    return out;
}

std::string textOf(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

}  // namespace

struct FileSettingsBackend::Stored {
    rapidjson::Document doc;
    bool found = false;  // an object was read from the file
};

FileSettingsBackend::FileSettingsBackend(std::string path, Place place)
    : path_(std::move(path)), place_(place) {}

std::string FileSettingsBackend::defaultPath() {
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory
    // rules say: it would put the settings wherever the program was started.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vocalino/settings.json";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        // Unset in some service and cron setups; the account still has one.
        std::vector<char> buf(16384);
        struct passwd entry;
        struct passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    if (home.empty()) return std::string();
    return home + "/.config/vocalino/settings.json";
}

std::string FileSettingsBackend::checkNamedFile(const std::string& path) {
    std::string text;
    Descriptor fd;
    std::string target;
    if (!SafeFileWriter::followLinks(path, &target, nullptr)) return std::string();
    // Whatever else cannot be read is the backend's to report as it runs.
    if (readWhole(target, &text, &fd) != ReadResult::Ok) return std::string();
    rapidjson::Document doc;
    if (parseJson(text.data(), text.size(), &doc, nullptr) && doc.IsObject()) return std::string();
    return "\"" + path + "\" holds no settings (it is not a JSON object); name another file";
}

std::string FileSettingsBackend::toJson(const Values& values) {
    rapidjson::Document doc;
    fillDocument(&doc, values);
    return textOf(doc);
}

bool FileSettingsBackend::fromJson(const std::string& text, Values* out) {
    rapidjson::Document doc;
    if (!parseJson(text.data(), text.size(), &doc, nullptr) || !doc.IsObject()) return false;
    *out = valuesOf(doc);
    return true;
}

void FileSettingsBackend::warnNotAFile() {
    // Once: every flush would say it again.
    if (notAFileWarned_) return;
    notAFileWarned_ = true;
    Log::print(
        "Warning: settings file %s is not a regular file; settings are neither read nor written",
        path_.c_str());
}

bool FileSettingsBackend::usableTarget(std::string* target) {
    std::string error;
    if (!SafeFileWriter::followLinks(path_, target, &error)) {
        Log::print("Warning: settings file %s cannot be used: %s", path_.c_str(), error.c_str());
        return false;
    }
    struct stat st;
    if (::stat(target->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        warnNotAFile();
        return false;
    }
    return true;
}

void FileSettingsBackend::keepInMemory(const std::string& why) {
    if (inMemory_) return;
    inMemory_ = true;
    Log::print("Warning: settings file %s %s; left it as it is and kept the settings in memory",
               path_.c_str(), why.c_str());
}

bool FileSettingsBackend::moveAside(const std::string& target, int fd, std::string* aside,
                                    std::string* failure) {
    struct stat read;
    // Only our own file where we keep it: a link's target or a file the user
    // named may be anything of theirs.
    if (place_ != Place::Default || target != path_ || ::fstat(fd, &read) != 0 ||
        read.st_uid != ::geteuid()) {
        return false;
    }
    *aside = target + ".corrupt";
    for (int i = 1;; ++i) {
        if (renameNoReplace(target, *aside) == 0) break;
        if (errno != EEXIST || i > 1000) {
            *failure = std::strerror(errno);
            return false;
        }
        *aside = target + ".corrupt." + std::to_string(i);
    }
    // Another program may have put a file in its place since it was read:
    // that one is not what was found broken, so it goes back.
    struct stat moved;
    if (::lstat(aside->c_str(), &moved) != 0 || !sameFile(moved, read)) {
        renameNoReplace(*aside, target);
        return false;
    }
    return true;
}

bool FileSettingsBackend::readStored(const std::string& target, Stored* stored, bool forSave) {
    if (inMemory_) return false;
    std::string text;
    Descriptor fd;
    switch (readWhole(target, &text, &fd)) {
        case ReadResult::Ok:
            break;
        case ReadResult::Missing:
            return true;  // first run: nothing stored yet
        case ReadResult::NotAFile:
            // Not ours to move: a folder, FIFO or device under that name.
            warnNotAFile();
            return false;
        case ReadResult::Failed:
            if (forSave) {
                // Saving without what is stored would lose it.
                Log::print("Warning: cannot write settings file %s: %s", path_.c_str(),
                           std::strerror(errno));
            } else {
                Log::print(
                    "Warning: settings file %s could not be read (%s); started with defaults",
                    path_.c_str(), std::strerror(errno));
            }
            return false;
    }
    if (parseJson(text.data(), text.size(), &stored->doc, nullptr) && stored->doc.IsObject()) {
        stored->found = true;
        return true;
    }

    // Our own broken file is kept for whoever wants to look at it, under a
    // name that says what it is, and the program starts afresh; anything
    // else stays exactly as it is.
    std::string aside, failure;
    if (!moveAside(target, fd.get(), &aside, &failure)) {
        keepInMemory(failure.empty()
                         ? "is not a JSON object"
                         : "is not a JSON object and could not be moved aside (" + failure + ")");
        return false;
    }
    Log::print(
        "Warning: settings file %s could not be read; moved it to %s and started with defaults",
        path_.c_str(), aside.c_str());
    return true;
}

SettingsBackend::Values FileSettingsBackend::load() {
    if (path_.empty()) {
        Log::print("Warning: no settings file named; settings are kept in memory only");
        return Values();
    }
    std::string target;
    Stored stored;
    if (inMemory_ || !usableTarget(&target) || !readStored(target, &stored, false) ||
        !stored.found) {
        return Values();
    }
    return valuesOf(stored.doc);
}

bool FileSettingsBackend::write(const std::string& target, const std::string& text) {
    SafeFileWriter writer;
    SafeFileWriter::Options options;
    options.sync = true;
    std::string error;
    if (!writer.open(target, options, &error) || !writer.write(text.data(), text.size(), &error) ||
        !writer.commit(&error)) {
        Log::print("Warning: cannot write settings file %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    return true;
}

template <typename Change>
bool FileSettingsBackend::rewrite(const Change& change) {
    if (path_.empty()) {
        Log::print("Warning: cannot write settings: no settings file named");
        return false;
    }
    if (inMemory_) return false;  // said when it began
    std::string target;
    if (!usableTarget(&target)) return false;
    makeParentFolders(target);
    // Read, change and write as one step against other writers.
    FolderLock lock(folderOf(target));
    Stored stored;
    if (!readStored(target, &stored, true)) return false;
    return change(target, stored);
}

bool FileSettingsBackend::save(const Values& values) {
    return rewrite([&](const std::string& target, Stored& stored) {
        rapidjson::Document doc;
        fillDocument(&doc, values);
        if (stored.found) {
            // What no Value can hold stays as it was.
            for (auto it = stored.doc.MemberBegin(); it != stored.doc.MemberEnd(); ++it) {
                Value ignored;
                if (!fromJsonValue(it->value, &ignored) && !doc.HasMember(it->name)) {
                    doc.AddMember(rapidjson::Value(it->name, doc.GetAllocator()),
                                  rapidjson::Value(it->value, doc.GetAllocator()),
                                  doc.GetAllocator());
                }
            }
        }
        return write(target, textOf(doc));
    });
}

bool FileSettingsBackend::saveChanges(const Values& current, const Changes& changes,
                                      Values* merged) {
    return rewrite([&](const std::string& target, Stored& stored) {
        rapidjson::Document& doc = stored.doc;
        // With nothing stored, all the caller holds is what there is.
        if (!stored.found) fillDocument(&doc, current);
        for (const auto& change : changes) {
            if (change.second) {
                setMember(&doc, change.first, *change.second);
            } else {
                doc.RemoveMember(keyOf(change.first, doc.GetAllocator()));
            }
        }
        if (!write(target, textOf(doc))) return false;
        *merged = valuesOf(doc);
        return true;
    });
}

}  // namespace engine
