#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Resource lookup. The search path list is kept exactly as given (order,
// duplicates and spelling), because callers compare its entries as strings.
// Relative entries are taken relative to the resource root.
class FileUtils {
public:
    // The live engine context's.
    static FileUtils& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(FileUtils* instance);
    // Whether an engine context is live (a caller that may come before one).
    static bool hasInstance();

    FileUtils() = default;

    // The folder that holds the resource tree. Found once from, in order:
    // an explicit setResourceRoot, $VOCALINO_RESOURCES, "resources" beside
    // the running program (or one level up, or share/vocalino/resources of
    // an installed one), the source tree's copy baked in at build time.
    const std::string& getResourceRoot();
    void setResourceRoot(const std::string& root);
    static std::string findDefaultResourceRoot();
    // The same search with its inputs given: the value of
    // $VOCALINO_RESOURCES (nullptr when unset), the running program's
    // folder and the baked-in root. A variable that names no folder is
    // reported and passed over. "" when nothing is found.
    static std::string findResourceRoot(const char* environmentRoot,
                                        const std::string& programFolder,
                                        const std::string& builtInRoot);
    // The same, with the program's folder asked for only when the variable
    // names none (reading /proc/self/exe is a system call of some cost).
    static std::string findResourceRoot(const char* environmentRoot,
                                        const std::function<std::string()>& programFolder,
                                        const std::string& builtInRoot);
    // The folder of the running program ("" when it cannot be told).
    static std::string getProgramFolder();

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);
    // Moves on whenever the search paths or the resource root may have
    // changed, and is never the same for two FileUtils: what a caller found
    // by name holds while this stays the same. Never 0.
    unsigned long getLookupVersion() const { return lookupVersion_; }

    // The full path of the first search folder holding the file (the
    // resource root itself comes last); an absolute name is returned as is
    // when it exists. "" when nothing is found.
    std::string fullPathForFilename(const std::string& filename);
    // The same with more folders searched after the list (before the root),
    // leaving the list as it is.
    std::string fullPathForFilename(const std::string& filename,
                                    const std::vector<std::string>& moreSearchPaths);
    bool isFileExist(const std::string& filename);

    // Whole-file reads; false / empty when the file cannot be read. A file
    // that is found but cannot be read is always reported.
    bool getContents(const std::string& filename, std::string* out);
    // Reads the regular file at `path` whole, quietly: false with the reason
    // (without the path) when it is no regular file, holds more than
    // maxSize bytes (refused before reading) or cannot be read. Never waits
    // on a FIFO put in the file's place.
    static bool readRegularFile(const std::string& path, std::string* out, std::size_t maxSize,
                                std::string* error);
    std::string getStringFromFile(const std::string& filename);
    std::vector<unsigned char> getDataFromFile(const std::string& filename);

    // When on, each folder a relative name is looked up in is listed once
    // (its regular files) and lookups answer from the listings instead of
    // asking the file system every time: for a program whose resources do
    // not change while it runs. Off by default. The listings are dropped
    // when the root or the search paths change, or the cache is switched
    // off. Absolute names are always asked for afresh.
    void setFolderListingCache(bool on);
    bool isFolderListingCache() const { return listingCache_; }

    // When on, a failed lookup logs one line naming the file.
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool isRegularFile(const std::string& path);

private:
    std::string resolveFolder(const std::string& folder);
    // Whether `path` names a regular file, from the listing of its folder
    // when the cache is on.
    bool isRegularFileCached(const std::string& path);

    using Listing = std::unordered_set<std::string>;
    const Listing& listingOf(const std::string& folder);
    // The listing that holds joinPath(folder, name) for a name without a
    // slash: asked without building that path.
    const Listing& listingBeside(const std::string& folder);
    // The search folders resolved, in order, made once per set of listings.
    const std::vector<std::string>& resolvedSearchPaths();
    // listingBeside(folder) for the resolved search folder in `slot` (the
    // root's after them), kept from the first time a lookup reaches it: a
    // name then costs one look in each listing, not a hash of each folder.
    const Listing& listingInSlot(std::size_t slot, const std::string& folder);

    // A new lookup version, from one count for all FileUtils.
    static unsigned long nextLookupVersion();

    unsigned long lookupVersion_ = nextLookupVersion();
    std::string root_;
    bool rootKnown_ = false;
    std::vector<std::string> searchPaths_;
    bool popupNotify_ = true;
    bool listingCache_ = false;
    std::unordered_map<std::string, Listing> listings_;
    // Relative names already found through the listings, and where; dropped
    // with the listings.
    std::unordered_map<std::string, std::string> found_;
    std::vector<std::string> resolved_;
    // One per resolved folder and one for the root; null until reached.
    // The listings are nodes of listings_, which stay where they are.
    std::vector<const Listing*> slotListings_;
    bool resolvedKnown_ = false;
};

}  // namespace engine
