/*
 * Keeps settings as one flat JSON object in a file. Loading reads and parses the whole file and
 * gives an empty set when there is none or its text is not a JSON object. Saving writes a complete
 * temporary file and renames it over the old one, so a reader finds either the old settings or the
 * new ones. The two JSON conversions touch no file.
 */
#include "engine/FileSettingsBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace engine {
namespace {

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// mkdir -p for the folder that will hold the file.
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
        // write may take only part of the data, so each pass goes on from done; a call interrupted
        // by a signal is repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileSettingsBackend::FileSettingsBackend(std::string path) : path_(std::move(path)) {}

std::string FileSettingsBackend::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        // An unset or empty HOME gives ./.config, relative to the working directory.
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
            case Value::Type::Bool: w.Bool(v.asBool()); break;
            case Value::Type::Int: w.Int(v.asInt()); break;
            case Value::Type::Double: w.Double(v.asDouble()); break;
            case Value::Type::String:
                w.String(v.asString().c_str(), static_cast<rapidjson::SizeType>(v.asString().size()));
                break;
            case Value::Type::None: w.Null(); break;
        }
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

bool FileSettingsBackend::fromJson(const std::string& text, Values* out) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    // Cleared only after the text has parsed as an object, so on false the caller's values are
    // untouched.
    out->clear();
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        // Null, arrays, objects and integers outside the range of int match no branch and are left
        // out, so a None value saved as null is absent after loading.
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
    std::ifstream in(path_, std::ios::binary);
    if (!in) return values;  // first run: nothing stored yet
    std::ostringstream ss;
    ss << in.rdbuf();
    in.close();
    if (fromJson(ss.str(), &values)) return values;

    std::string aside = path_ + ".corrupt";
    // Looks for a free name (.corrupt, then .corrupt.1, .corrupt.2), because rename would replace
    // an earlier set-aside file.
    for (int i = 1; fileExists(aside); ++i) aside = path_ + ".corrupt." + std::to_string(i);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        Log::print("Warning: settings file %s could not be read; moved it to %s and started with defaults",
                   path_.c_str(), aside.c_str());
    } else {
        Log::print("Warning: settings file %s could not be read (%s); started with defaults",
                   path_.c_str(), std::strerror(errno));
    }
    return Values();
}

bool FileSettingsBackend::save(const Values& values) {
    makeParentFolders(path_);
    // In the same folder as the target, since rename cannot cross file systems; the process id
    // keeps two processes off the same temporary.
    std::string tmp = path_ + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::print("Warning: cannot write settings file %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must be on the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    bool ok = writeAll(fd, toJson(values)) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
    if (!ok) {
        Log::print("Warning: cannot write settings file %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    auto slash = path_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path_.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here a failure no longer changes the result: the new file is already in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
