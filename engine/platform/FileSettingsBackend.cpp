#include "engine/platform/FileSettingsBackend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

ReadResult readWhole(const std::string& path, std::string* out) {
    // Non-blocking, so a FIFO under the name cannot hold the program up
    // before fstat tells what it is.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    out->clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return ReadResult::Failed;
        }
        out->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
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

FileSettingsBackend::FileSettingsBackend(std::string path) : path_(std::move(path)) {}

std::string FileSettingsBackend::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/vocalino/settings.json";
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

bool FileSettingsBackend::readStored(const std::string& target, Stored* stored, bool forSave) {
    std::string text;
    switch (readWhole(target, &text)) {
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

    // Keep the broken file for whoever wants to look at it, under a name that
    // says what it is, and start afresh.
    std::string aside = target + ".corrupt";
    for (int i = 1; pathExists(aside); ++i) aside = target + ".corrupt." + std::to_string(i);
    if (std::rename(target.c_str(), aside.c_str()) == 0) {
        Log::print(
            "Warning: settings file %s could not be read; moved it to %s and started with defaults",
            path_.c_str(), aside.c_str());
    } else {
        Log::print(
            "Warning: settings file %s could not be read, nor moved aside (%s); started "
            "with defaults",
            path_.c_str(), std::strerror(errno));
    }
    return true;
}

SettingsBackend::Values FileSettingsBackend::load() {
    if (path_.empty()) {
        Log::print("Warning: no settings file named; settings are kept in memory only");
        return Values();
    }
    std::string target;
    Stored stored;
    if (!usableTarget(&target) || !readStored(target, &stored, false) || !stored.found) {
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
