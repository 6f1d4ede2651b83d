#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class PropertyList;

// Named sprite frames, most of them from sprite-sheet property lists (the
// XML plist that sheet packers write: "frames" and "metadata", formats 0
// to 3, rotated and trimmed frames). A sheet is taken whole or not at all:
// one that is no plist, has a value of the wrong type, names a picture that
// cannot be read or holds a frame outside its picture adds nothing and logs
// one warning.
class SpriteFrameCache {
public:
    // The live engine context's.
    static SpriteFrameCache& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(SpriteFrameCache* instance);

    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // The plist is found along the search paths. Its picture is the
    // metadata's file name, taken beside the plist, or else the plist's own
    // name with ".png". A sheet already added is not read again. False when
    // the sheet was refused.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the picture named by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // True while every frame the sheet added is in the cache: a sheet some
    // of whose frames were dropped is loaded again by addSpriteFramesWithFile,
    // and one whose frames are all gone is forgotten.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Removes the frames the sheet added (those another sheet replaced stay).
    void removeSpriteFramesFromFile(const std::string& plist);

    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    // By name or alias; null when unknown.
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);

    // Drops the frames only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    struct Sheet {
        std::vector<std::string> names;
        std::vector<std::string> aliases;
    };
    bool addSheet(const std::string& plistFull, const std::string& textureFile);
    void forgetName(const std::string& name);
    bool isWhole(const Sheet& sheet) const;
    // Sheets none of whose frames are left are not loaded any more.
    void forgetEmptySheets();

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::string> aliases_;  // alias -> frame name
    std::unordered_map<std::string, Sheet> sheets_;         // plist full path -> its names
};

}  // namespace engine
