/*
 * Turns resource names into full paths and reads whole files, given a root folder and an ordered
 * list of search folders. A lookup tries the search folders in order, then the root, and reading
 * by name goes through that lookup first. The root is searched for on first use and then kept.
 * With the listing cache on, folder listings, names already found and per-slot pointers into the
 * listings stand in for the file system. These depend on one another, so changing the root, the
 * paths or the cache setting drops them together.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"

#ifndef VOCALINO_RESOURCE_DIR
#define VOCALINO_RESOURCE_DIR ""
#endif

namespace engine {
namespace {

// stat follows links, so a link to a folder counts as a folder; a path that cannot be examined
// counts as none.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a slash only where one is missing: "/res" and "/res/" with "a" both give "/res/a". An empty
// folder gives the bare name, which the system then takes from the working directory.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

InstanceSlot<FileUtils> g_instance("FileUtils");

}  // namespace

FileUtils& FileUtils::getInstance() { return g_instance.get(); }

void FileUtils::setInstance(FileUtils* instance) { g_instance.set(instance); }

bool FileUtils::hasInstance() { return g_instance.find() != nullptr; }

// As with isDirectory, a link counts as what it points at, and a dangling one is no file.
bool FileUtils::isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::getProgramFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminating NUL, so the string is built from the returned length.
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A program directly under the root, as in "/app", has its slash at 0; cutting there would
    // give an empty string, which means unknown here.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FileUtils::findResourceRoot(const char* environmentRoot,
                                        const std::string& programFolder,
                                        const std::string& builtInRoot) {
    // The lambda may hold the folder by reference because it is called only before this call
    // returns.
    return findResourceRoot(
        environmentRoot, [&programFolder] { return programFolder; }, builtInRoot);
}

std::string FileUtils::findResourceRoot(const char* environmentRoot,
                                        const std::function<std::string()>& findProgramFolder,
                                        const std::string& builtInRoot) {
    if (environmentRoot && *environmentRoot) {
        if (isDirectory(environmentRoot)) return environmentRoot;
        Log::print("Warning: VOCALINO_RESOURCES names no folder: %s", environmentRoot);
    }
    const std::string programFolder = findProgramFolder();
    if (!programFolder.empty()) {
        // For a program in "/opt/v/bin" this tries "/opt/v/bin/resources", "/opt/v/resources" and
        // "/opt/v/share/vocalino/resources", and the first that is a folder wins.
        for (const char* rel : {"resources", "../resources", "../share/vocalino/resources"}) {
            std::string candidate = joinPath(programFolder, rel);
            if (isDirectory(candidate)) {
                // "bin/../share/..." reads badly in messages and paths built on it.
                return std::filesystem::path(candidate).lexically_normal().string();
            }
        }
    }
    if (!builtInRoot.empty() && isDirectory(builtInRoot)) return builtInRoot;
    return std::string();
}

std::string FileUtils::findDefaultResourceRoot() {
    return findResourceRoot(std::getenv("VOCALINO_RESOURCES"), &getProgramFolder,
                            VOCALINO_RESOURCE_DIR);
}

// The increment comes before the return, so the first version is 1 and 0 stays free. The atomic
// count keeps versions distinct even when two threads ask at once.
unsigned long FileUtils::nextLookupVersion() {
    static std::atomic<unsigned long> next{0};
    return ++next;
}

const std::string& FileUtils::getResourceRoot() {
    // An empty result is remembered too, so the search and its warning are not repeated on each
    // lookup. Finding the root takes a new version, since relative folders resolve through it.
    if (!rootKnown_) {
        root_ = findDefaultResourceRoot();
        rootKnown_ = true;
        lookupVersion_ = nextLookupVersion();
        if (root_.empty()) Log::print("Warning: no resource folder found; set VOCALINO_RESOURCES");
    }
    return root_;
}

// The given root is kept unchecked and ends the automatic search, even when it is empty.
void FileUtils::setResourceRoot(const std::string& root) {
    root_ = root;
    rootKnown_ = true;
    lookupVersion_ = nextLookupVersion();
    listings_.clear();
    found_.clear();
    // slotListings_ points into listings_, which was just cleared. Resetting this flag makes the
    // next bare-name lookup rebuild the slots before any old pointer is followed; wherever
    // listings_ is cleared, this must go with it.
    resolvedKnown_ = false;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    lookupVersion_ = nextLookupVersion();
    listings_.clear();
    found_.clear();
    resolvedKnown_ = false;
}

// Switching on clears as well, so calling this with true again makes later lookups list the
// folders afresh.
void FileUtils::setFolderListingCache(bool on) {
    listingCache_ = on;
    listings_.clear();
    found_.clear();
    resolvedKnown_ = false;
}

const FileUtils::Listing& FileUtils::listingOf(const std::string& folder) {
    auto found = listings_.find(folder);
    if (found != listings_.end()) return found->second;
    // The entry is made before the folder is opened, so one that cannot be opened is remembered as
    // empty and not tried again until the listings are dropped. Later insertions do not move map
    // elements, so the returned reference holds until then.
    Listing& listing = listings_[folder];
    // A folder that cannot be listed holds nothing, as stat would say.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return listing;
    while (const dirent* entry = ::readdir(dir)) {
        // Where the folder entry already gives its type, no stat is needed; only links and unknown
        // types cost one.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links count as what they point at, as with stat.
            struct stat st;
            regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) listing.insert(entry->d_name);
    }
    ::closedir(dir);
    return listing;
}

const FileUtils::Listing& FileUtils::listingBeside(const std::string& folder) {
    // The folder isRegularFileCached takes from the joined path: everything
    // before its last slash, the root itself for "/".
    if (folder.empty()) return listingOf(std::string());
    // The key must match the one isRegularFileCached derives, or one folder would be listed twice.
    // "/res/" joined with "a" is "/res/a", whose folder part is "/res", so one trailing slash is
    // cut here too.
    if (folder.back() != '/') return listingOf(folder);
    return listingOf(folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1));
}

const std::vector<std::string>& FileUtils::resolvedSearchPaths() {
    if (!resolvedKnown_) {
        resolved_.clear();
        for (const auto& folder : searchPaths_) resolved_.push_back(resolveFolder(folder));
        // One slot per search folder plus a last one for the root: with three folders, slots 0 to
        // 2 are theirs and slot 3 is the root's.
        slotListings_.assign(resolved_.size() + 1, nullptr);
        resolvedKnown_ = true;
    }
    return resolved_;
}

// Call resolvedSearchPaths first: it sizes the slots and clears pointers left from dropped
// listings.
const FileUtils::Listing& FileUtils::listingInSlot(std::size_t slot, const std::string& folder) {
    const Listing*& listing = slotListings_[slot];
    if (!listing) listing = &listingBeside(folder);
    return *listing;
}

bool FileUtils::isRegularFileCached(const std::string& path) {
    if (!listingCache_) return isRegularFile(path);
    auto slash = path.rfind('/');
    // A path without a slash lies in the working directory, which listingOf knows by the empty
    // name.
    if (slash == std::string::npos) return listingOf(std::string()).count(path) > 0;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    // For "/res/voices/a.wav" this looks for "a.wav" in the listing of "/res/voices", so a name
    // with subfolders lists the innermost folder, not the search folder.
    return listingOf(folder).count(path.substr(slash + 1)) > 0;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    lookupVersion_ = nextLookupVersion();
    listings_.clear();
    found_.clear();
    resolvedKnown_ = false;
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

// An empty entry means the root itself, with a slash added ("/res/"). When no root is known, a
// relative folder stays relative to the working directory.
std::string FileUtils::resolveFolder(const std::string& folder) {
    if (isAbsolutePath(folder)) return folder;
    return joinPath(getResourceRoot(), folder);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    return fullPathForFilename(filename, {});
}

std::string FileUtils::fullPathForFilename(const std::string& filename,
                                           const std::vector<std::string>& moreSearchPaths) {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) {
        // An absolute name is never tried against the search folders; a missing one goes straight
        // to the notice at the end.
        if (isRegularFile(filename)) return filename;
    } else {
        // With the listings cached, a name found once is found there again
        // (the same folders, the same listings): answered without the walk.
        const bool memo = listingCache_ && moreSearchPaths.empty();
        // found_ is keyed by name alone, so results that depend on extra folders must neither be
        // read from it nor stored in it.
        if (memo) {
            auto known = found_.find(filename);
            if (known != found_.end()) return known->second;
        }
        // Only hits are stored. A miss walks the folders again each time, and so logs its notice
        // each time.
        auto remember = [this, memo, &filename](std::string path) {
            if (memo) found_.emplace(filename, path);
            return path;
        };
        if (memo && filename.find('/') == std::string::npos) {
            // A bare name, looked up in each folder's listing as it is: of
            // the paths below, only the one found is built.
            const std::vector<std::string>& folders = resolvedSearchPaths();
            for (std::size_t i = 0; i < folders.size(); ++i) {
                if (listingInSlot(i, folders[i]).count(filename) > 0) {
                    return remember(joinPath(folders[i], filename));
                }
            }
            const std::string& root = getResourceRoot();
            // The root comes after the search folders, so a file there is found only when none of
            // them holds the name.
            if (!root.empty() && listingInSlot(folders.size(), root).count(filename) > 0) {
                return remember(joinPath(root, filename));
            }
            if (popupNotify_) {
                Log::print("fullPathForFilename: No file found at %s. Possible missing file.",
                           filename.c_str());
            }
            return std::string();
        }
        // Reached with the cache off, with extra folders, or for a name containing a slash. The
        // list's own folders come first, so they win over the extra ones.
        const std::vector<std::string>* lists[] = {&searchPaths_, &moreSearchPaths};
        for (const auto* list : lists) {
            for (const auto& folder : *list) {
                std::string candidate = joinPath(resolveFolder(folder), filename);
                if (isRegularFileCached(candidate)) return remember(std::move(candidate));
            }
        }
        std::string candidate = joinPath(getResourceRoot(), filename);
        // Without this test an empty root would turn the candidate into the bare name and match a
        // file in the working directory.
        if (!getResourceRoot().empty() && isRegularFileCached(candidate)) {
            return remember(std::move(candidate));
        }
    }
    if (popupNotify_) {
        Log::print("fullPathForFilename: No file found at %s. Possible missing file.",
                   filename.c_str());
    }
    return std::string();
}

// Runs the full lookup, so a hit is also remembered for a later read when the cache is on.
bool FileUtils::isFileExist(const std::string& filename) {
    bool notify = popupNotify_;
    popupNotify_ = false;  // asking is not a failure worth a notice
    bool found = !fullPathForFilename(filename).empty();
    popupNotify_ = notify;
    return found;
}

// The caller must pass valid out and error pointers. *out is replaced only on success, so after a
// failure it still holds what it held before.
bool FileUtils::readRegularFile(const std::string& path, std::string* out, std::size_t maxSize,
                                std::string* error) {
    // Non-blocking, so a FIFO under the name cannot hold the program up
    // before fstat tells what it is; regular files read the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st;
    // The check is made on the open descriptor, so it describes the very file that is read, even
    // if the name is given to another meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = "not a regular file";
        ::close(fd);
        return false;
    }
    const auto expected = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    if (expected > maxSize) {
        *error = "file of " + std::to_string(expected) + " bytes is too large";
        ::close(fd);
        return false;
    }
    // One open and reads straight into the string: clips are read at
    // start-up, so this is on the path to the first sound. One spare byte
    // tells a file that grew.
    std::string data(expected + 1, '\0');
    size_t got = 0;
    int failure = 0;
    for (;;) {
        // A full buffer means the file is longer than fstat said. For a reported size of 0 the
        // buffer goes from 1 byte to 4098, capped at maxSize + 1: the one byte over is enough to
        // prove the file too large.
        if (got == data.size()) {
            if (got > maxSize) break;
            data.resize(std::min(data.size() * 2 + 4096, maxSize + 1));
        }
        const size_t asked = data.size() - got;
        ssize_t n = ::read(fd, &data[got], asked);
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) continue;
        // errno is saved at once because the close below may overwrite it.
        if (n < 0) failure = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        // Short of the spare byte at the size fstat gave: the file ends
        // there, and one more read would only say so.
        if (static_cast<size_t>(n) < asked && got == expected) break;
    }
    ::close(fd);
    if (failure != 0) {
        *error = std::strerror(failure);
        return false;
    }
    if (got > maxSize) {
        *error = "file grew past " + std::to_string(maxSize) + " bytes while read";
        return false;
    }
    data.resize(got);
    *out = std::move(data);
    return true;
}

bool FileUtils::getContents(const std::string& filename, std::string* out) {
    if (!out) return false;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    std::string error;
    // The limit is one below the largest size_t, because readRegularFile computes maxSize + 1,
    // which would otherwise wrap to 0.
    if (!readRegularFile(path, out, static_cast<std::size_t>(-1) - 1, &error)) {
        Log::print("Warning: cannot read %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// An empty file and a failed read both give ""; getContents tells them apart by its result.
std::string FileUtils::getStringFromFile(const std::string& filename) {
    std::string s;
    getContents(filename, &s);
    return s;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) {
    std::string s;
    if (!getContents(filename, &s)) return {};
    return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(s.data()),
                                      reinterpret_cast<const unsigned char*>(s.data()) + s.size());
}

}  // namespace engine
