#include "engine/platform/FileSettingsBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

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

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

enum class ReadResult { Ok, Missing, NotAFile, Failed };

ReadResult readWhole(const std::string& path, std::string* out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

}  // namespace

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
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& kv : values) {
        w.Key(kv.first.c_str(), static_cast<rapidjson::SizeType>(kv.first.size()));
        const Value& v = kv.second;
        switch (v.getType()) {
            case Value::Type::Bool:
                w.Bool(v.asBool());
                break;
            case Value::Type::Int:
                w.Int(v.asInt());
                break;
            case Value::Type::Double:
                // JSON has no NaN or infinity; the writer would leave the key
                // without a value and the whole file unreadable.
                if (std::isfinite(v.asDouble())) {
                    w.Double(v.asDouble());
                } else {
                    w.Null();
                }
                break;
            case Value::Type::String:
                w.String(v.asString().c_str(),
                         static_cast<rapidjson::SizeType>(v.asString().size()));
                break;
            case Value::Type::None:
                w.Null();
                break;
        }
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

bool FileSettingsBackend::fromJson(const std::string& text, Values* out) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    out->clear();
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        if (v.IsBool()) {
            (*out)[key] = Value(v.GetBool());
        } else if (v.IsInt()) {
            (*out)[key] = Value(v.GetInt());
        } else if (v.IsString()) {
            (*out)[key] = Value(std::string(v.GetString(), v.GetStringLength()));
        } else if (v.IsDouble()) {
            (*out)[key] = Value(v.GetDouble());
        }
    }
    return true;
}

SettingsBackend::Values FileSettingsBackend::load() {
    Values values;
    if (path_.empty()) {
        Log::print("Warning: no settings file named; settings are kept in memory only");
        return values;
    }
    std::string text;
    switch (readWhole(path_, &text)) {
        case ReadResult::Ok:
            break;
        case ReadResult::Missing:
            return values;  // first run: nothing stored yet
        case ReadResult::NotAFile:
            // Not ours to move: a folder or device under that name.
            Log::print("Warning: settings file %s is not a regular file; started with defaults",
                       path_.c_str());
            return values;
        case ReadResult::Failed:
            Log::print("Warning: settings file %s could not be read (%s); started with defaults",
                       path_.c_str(), std::strerror(errno));
            return values;
    }
    if (fromJson(text, &values)) return values;

    // Keep the broken file for whoever wants to look at it, under a name that
    // says what it is, and start afresh.
    std::string aside = path_ + ".corrupt";
    for (int i = 1; pathExists(aside); ++i) aside = path_ + ".corrupt." + std::to_string(i);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        Log::print(
            "Warning: settings file %s could not be read; moved it to %s and started with defaults",
            path_.c_str(), aside.c_str());
    } else {
        Log::print(
            "Warning: settings file %s could not be read, nor moved aside (%s); started "
            "with defaults",
            path_.c_str(), std::strerror(errno));
    }
    return Values();
}

bool FileSettingsBackend::save(const Values& values) {
    if (path_.empty()) {
        Log::print("Warning: cannot write settings: no settings file named");
        return false;
    }
    makeParentFolders(path_);
    // Write beside the file, so the rename stays on one file system and
    // replaces the old file in one step.
    const std::string tmp = path_ + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::print("Warning: cannot write settings file %s: %s", path_.c_str(),
                   std::strerror(errno));
        return false;
    }
    int error = 0;
    if (!writeAll(fd, toJson(values)) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(tmp.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) {
        Log::print("Warning: cannot write settings file %s: %s", path_.c_str(),
                   std::strerror(error));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dfd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
