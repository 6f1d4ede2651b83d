/*
 * Loads sprite sheets from property lists and hands out their frames by name or alias. Loading
 * parses the plist, reads each frame into a SheetFrame, loads the picture and checks that the
 * frames lie inside it; only then do frames_, aliases_ and sheets_ change. sheets_ records which
 * names each file supplied, so that a repeated load can be skipped and a file's frames removed
 * together. Frames can also be dropped singly, so a record may list names that frames_ no longer
 * holds.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A frame read from a sheet, before the sheet as a whole is accepted.
struct SheetFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    // Further names for the same frame; only format 3 fills them.
    std::vector<std::string> aliases;
};

// Reads the numbers of a packer's geometry text, "{{x,y},{w,h}}" or
// "{x,y}": exactly `count` of them, nothing else but braces, commas and
// blanks.
bool parseNumbers(const std::string& text, int count, float* out) {
    const char* p = text.c_str();
    int n = 0;
    // Braces and commas are passed over like blanks, so their nesting is not checked.
    // "{{2,4},{32,16}}" with a count of 4 gives 2, 4, 32 and 16.
    while (*p) {
        const char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        // Refused before the write below, because the caller's array has room for only count
        // numbers.
        if (n == count) return false;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // When strtod can read nothing, as at a letter, end stays at p and the loop would never
        // move on.
        if (end == p || !std::isfinite(v)) return false;
        out[n++] = static_cast<float>(v);
        p = end;
    }
    return n == count;
}

// Checks and reads the parts of a parsed sheet. Its methods answer with false or null on failure
// and leave the reason in error, which addSheet puts into its log line.
class SheetReader {
public:
    std::string error;

    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // A member that must be there with the given type.
    const PropertyList* need(const PropertyList& dict, const char* key, PropertyList::Type type,
                             const std::string& where) {
        const PropertyList* v = dict.find(key);
        if (!v) {
            fail(where + ": no " + key);
            return nullptr;
        }
        // Asking for Real accepts an <integer> too, since packers may write whole numbers either
        // way. Asking for Integer does not accept a <real>.
        if (v->type() != type && !(type == PropertyList::Type::Real && v->isNumber())) {
            fail(where + ": " + key + " has the wrong type");
            return nullptr;
        }
        return v;
    }

    // A member that may be missing, but not of another type.
    bool optional(const PropertyList& dict, const char* key, PropertyList::Type type,
                  const std::string& where, const PropertyList** out) {
        *out = dict.find(key);
        // A missing member is a success with *out null, so callers test the pointer before they
        // use it.
        if (!*out) return true;
        if ((*out)->type() == type || (type == PropertyList::Type::Real && (*out)->isNumber())) {
            return true;
        }
        *out = nullptr;
        return fail(where + ": " + key + " has the wrong type");
    }

    // v must not be null; optional members are tested by the caller first. count is 4 for a
    // rectangle and 2 for a pair, and also picks the wording of the reason.
    bool geometry(const PropertyList* v, int count, float* out, const std::string& where,
                  const char* key) {
        if (parseNumbers(v->string(), count, out)) return true;
        return fail(where + ": " + key + " is not " +
                    (count == 4 ? "a rectangle {{x,y},{w,h}}" : "a pair {a,b}"));
    }

    // The offset and the size before trimming, each from its geometry text
    // when the sheet has it; else no offset and `untrimmed`.
    bool placement(const PropertyList* offset, const char* offsetKey, const PropertyList* source,
                   const char* sourceKey, const Size& untrimmed, const std::string& where,
                   SheetFrame* f) {
        float p[2] = {0, 0};
        if (offset && !geometry(offset, 2, p, where, offsetKey)) return false;
        f->offset = Vec2(p[0], p[1]);
        // The defaults stand when the sheet gives no source size: the frame then counts as
        // untrimmed.
        float s[2] = {untrimmed.width, untrimmed.height};
        if (source && !geometry(source, 2, s, where, sourceKey)) return false;
        f->originalSize = Size(s[0], s[1]);
        return true;
    }

    // Fills *f from one frame's dict. The format decides the keys: 0 has a number for each side, 1
    // and 2 have geometry texts, and 3 has geometry texts under other keys, plus aliases. Each
    // branch sets the rectangle, the offset and the original size, and the check at the end covers
    // them all. On failure *f may be partly filled, and addSheet then drops the whole sheet.
    bool readFrame(int format, const std::string& name, const PropertyList& d, SheetFrame* f) {
        using T = PropertyList::Type;
        const std::string where = "frame " + name;
        if (!d.isDict()) return fail(where + " is not a dict");
        f->name = name;
        if (format == 0) {
            const PropertyList* x = need(d, "x", T::Real, where);
            const PropertyList* y = need(d, "y", T::Real, where);
            const PropertyList* w = need(d, "width", T::Real, where);
            const PropertyList* h = need(d, "height", T::Real, where);
            // All four are looked up before the test; if several are missing, fail has kept the
            // reason for the first.
            if (!x || !y || !w || !h) return false;
            f->rect = Rect(x->number(), y->number(), w->number(), h->number());
            const PropertyList *ox, *oy, *ow, *oh;
            if (!optional(d, "offsetX", T::Real, where, &ox) ||
                !optional(d, "offsetY", T::Real, where, &oy) ||
                !optional(d, "originalWidth", T::Real, where, &ow) ||
                !optional(d, "originalHeight", T::Real, where, &oh)) {
                return false;
            }
            f->offset = Vec2(ox ? ox->number() : 0.0f, oy ? oy->number() : 0.0f);
            // Old packers wrote negative original sizes.
            f->originalSize = Size(ow ? std::fabs(ow->number()) : f->rect.size.width,
                                   oh ? std::fabs(oh->number()) : f->rect.size.height);
        } else if (format == 1 || format == 2) {
            const PropertyList* frame = need(d, "frame", T::String, where);
            float r[4];
            if (!frame || !geometry(frame, 4, r, where, "frame")) return false;
            f->rect = Rect(r[0], r[1], r[2], r[3]);
            const PropertyList *offset, *source, *rotated;
            if (!optional(d, "offset", T::String, where, &offset) ||
                !optional(d, "sourceSize", T::String, where, &source) ||
                !optional(d, "rotated", T::Boolean, where, &rotated)) {
                return false;
            }
            if (!placement(offset, "offset", source, "sourceSize", Size(r[2], r[3]), where, f)) {
                return false;
            }
            // A format 1 frame is taken as upright even if it has a rotated member.
            f->rotated = format == 2 && rotated && rotated->boolean();
        } else {
            const PropertyList* rect = need(d, "textureRect", T::String, where);
            const PropertyList* size = need(d, "spriteSize", T::String, where);
            // All four numbers of textureRect must be readable, but only its origin is used; the
            // size comes from spriteSize.
            float r[4], sz[2];
            if (!rect || !size || !geometry(rect, 4, r, where, "textureRect") ||
                !geometry(size, 2, sz, where, "spriteSize")) {
                return false;
            }
            // The rectangle's size is the sprite's own.
            f->rect = Rect(r[0], r[1], sz[0], sz[1]);
            const PropertyList *offset, *source, *rotated, *aliases;
            if (!optional(d, "spriteOffset", T::String, where, &offset) ||
                !optional(d, "spriteSourceSize", T::String, where, &source) ||
                !optional(d, "textureRotated", T::Boolean, where, &rotated) ||
                !optional(d, "aliases", T::Array, where, &aliases)) {
                return false;
            }
            if (!placement(offset, "spriteOffset", source, "spriteSourceSize", Size(sz[0], sz[1]),
                           where, f)) {
                return false;
            }
            f->rotated = rotated && rotated->boolean();
            if (aliases) {
                for (const PropertyList& a : aliases->array()) {
                    if (a.type() != T::String) return fail(where + ": an alias is not a string");
                    f->aliases.push_back(a.string());
                }
            }
        }
        // The frame must have an area, and the negated comparisons refuse NaN too. An original
        // size of zero passes, a negative one does not.
        if (!(f->rect.size.width > 0.0f) || !(f->rect.size.height > 0.0f) ||
            f->originalSize.width < 0.0f || f->originalSize.height < 0.0f) {
            return fail(where + " has no size");
        }
        return true;
    }

    // Where the frame lies in the texture: turned frames lie on their side.
    static bool inside(const SheetFrame& f, int texW, int texH) {
        // A turned frame of 30x10 at (100, 0) covers x from 100 to 110 and y from 0 to 30, so it
        // just fits a texture 110 wide. Touching the right or bottom edge is allowed.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        return f.rect.origin.x >= 0.0f && f.rect.origin.y >= 0.0f && f.rect.origin.x + w <= texW &&
               f.rect.origin.y + h <= texH;
    }
};

// Keeps the slash so that a file name can be appended: "ui/hero.plist" gives "ui/". A bare file
// name gives an empty folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a dot after the last slash starts an extension: "v1.2/hero.plist" and "v1.2/hero" both
// become "v1.2/hero.png".
std::string withPngExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + ".png";
    }
    return path.substr(0, dot) + ".png";
}

// Looks a file up with popups turned off, then puts the caller's setting back, because the
// FileUtils instance is shared. Callers here treat an empty result as not found.
std::string fullPathQuietly(const std::string& file) {
    FileUtils& files = FileUtils::getInstance();
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    std::string full = files.fullPathForFilename(file);
    files.setPopupNotify(notify);
    return full;
}

InstanceSlot<SpriteFrameCache> g_instance("SpriteFrameCache");

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() { return g_instance.get(); }

void SpriteFrameCache::setInstance(SpriteFrameCache* instance) { g_instance.set(instance); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // An empty picture name leaves the choice to the sheet's metadata or its own file name.
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    const std::string full = fullPathQuietly(plist);
    if (full.empty()) {
        Log::print("Warning: sprite sheet %s not found", plist.c_str());
        return false;
    }
    // A sheet is read again only when some of its frames have been dropped.
    auto loaded = sheets_.find(full);
    // textureFile is not looked at here: a sheet that is still whole stays as it is, even if the
    // caller now names another picture.
    if (loaded != sheets_.end() && isWhole(loaded->second)) return true;
    return addSheet(full, textureFile);
}

// Reads and checks everything before it stores anything. Each refusal comes before frames_,
// aliases_ and sheets_ are touched, so frames from an earlier load outlive a failed reload.
bool SpriteFrameCache::addSheet(const std::string& plistFull, const std::string& textureFile) {
    auto refuse = [&](const std::string& why) {
        Log::print("Warning: sprite sheet %s refused: %s", plistFull.c_str(), why.c_str());
        return false;
    };
    std::string text;
    if (!FileUtils::getInstance().getContents(plistFull, &text)) return refuse("cannot be read");
    PropertyList root;
    std::string error;
    if (!PropertyList::parse(text, &root, &error)) return refuse(error);
    if (!root.isDict()) return refuse("the top value is not a dict");

    SheetReader reader;
    const PropertyList* frames = reader.need(root, "frames", PropertyList::Type::Dict, "sheet");
    if (!frames) return refuse(reader.error);
    const PropertyList* metadata = nullptr;
    if (!reader.optional(root, "metadata", PropertyList::Type::Dict, "sheet", &metadata)) {
        return refuse(reader.error);
    }
    // A sheet without metadata, or whose metadata has no format, is read as format 0.
    int format = 0;
    std::string pictureName;
    if (metadata) {
        const PropertyList *f, *name, *realName;
        if (!reader.optional(*metadata, "format", PropertyList::Type::Integer, "metadata", &f) ||
            !reader.optional(*metadata, "textureFileName", PropertyList::Type::String, "metadata",
                             &name) ||
            !reader.optional(*metadata, "realTextureFileName", PropertyList::Type::String,
                             "metadata", &realName)) {
            return refuse(reader.error);
        }
        if (f) {
            // The range has to be checked here, because readFrame handles everything other than 0,
            // 1 and 2 as format 3.
            if (f->number() < 0 || f->number() > 3) {
                return refuse("format " + std::to_string(static_cast<long long>(f->number())) +
                              " is not one of 0 to 3");
            }
            format = static_cast<int>(f->number());
        }
        // An empty realTextureFileName counts as missing and gives way to textureFileName. If that
        // is empty too, the picture is named after the plist.
        if (realName && !realName->string().empty()) {
            pictureName = realName->string();
        } else if (name) {
            pictureName = name->string();
        }
    }

    std::vector<SheetFrame> read;
    read.reserve(frames->keys().size());
    // keys() gives the file's order and lists only names the dict holds, so find cannot return
    // null here.
    for (const std::string& name : frames->keys()) {
        read.emplace_back();
        if (!reader.readFrame(format, name, *frames->find(name), &read.back())) {
            return refuse(reader.error);
        }
    }

    // The picture: the caller's, else the metadata's beside the plist, else
    // the plist's own name as a picture.
    std::string picture;
    if (!textureFile.empty()) {
        picture = textureFile;
    } else if (!pictureName.empty()) {
        // A relative name is taken from the plist's folder: "hero.png" named in
        // "/data/ui/hero.plist" becomes "/data/ui/hero.png".
        picture = FileUtils::isAbsolutePath(pictureName) ? pictureName
                                                         : folderOf(plistFull) + pictureName;
    } else {
        picture = withPngExtension(plistFull);
    }
    TextureCache& textures = TextureCache::getInstance();
    // Asked before loading, since afterwards there is no telling whether this call brought the
    // picture in. A refusal may only remove a picture that was not there before.
    const bool wasCached = static_cast<bool>(textures.getTextureForKey(picture));
    RefPtr<Texture2D> texture = textures.addImageQuietly(picture, &error);
    if (!texture) return refuse(error);
    // This check waits until now because the bounds are those of the loaded picture. It runs over
    // all frames before the first is stored.
    for (const SheetFrame& f : read) {
        if (!SheetReader::inside(f, texture->getPixelsWide(), texture->getPixelsHigh())) {
            // Nothing of a refused sheet stays, its picture included.
            if (!wasCached) textures.removeTexture(texture.get());
            return refuse("frame " + f.name + " lies outside its " +
                          std::to_string(texture->getPixelsWide()) + "x" +
                          std::to_string(texture->getPixelsHigh()) + " picture");
        }
    }

    Sheet& sheet = sheets_[plistFull];
    // A sheet read again after losing frames already has a record; starting it afresh keeps names
    // from being listed twice.
    sheet = Sheet();
    for (const SheetFrame& f : read) {
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize);
        // A name that is already in use goes to the frame loaded last. Both sheets then list it,
        // which removeSpriteFramesFromFile takes into account.
        addSpriteFrame(frame, f.name);
        sheet.names.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            // The alias holds the frame's name, not the frame, so it follows whichever frame has
            // that name later.
            aliases_[alias] = f.name;
            sheet.aliases.push_back(alias);
        }
    }
    return true;
}

// False also for a sheet that was loaded and has since lost a frame.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    auto it = sheets_.find(fullPathQuietly(plist));
    return it != sheets_.end() && isWhole(it->second);
}

// Goes by name alone, so a frame that another sheet supplied under the same name counts as
// present.
bool SpriteFrameCache::isWhole(const Sheet& sheet) const {
    for (const std::string& n : sheet.names) {
        if (frames_.count(n) == 0) return false;
    }
    return true;
}

// Drops the records of sheets with no frame left. A record with some frames left stays, so that
// removal by file can still find them.
void SpriteFrameCache::forgetEmptySheets() {
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        bool any = false;
        for (const std::string& n : it->second.names) any = any || frames_.count(n) != 0;
        // erase returns the next entry; the erased iterator could not be stepped on.
        it = any ? std::next(it) : sheets_.erase(it);
    }
}

// Removes what one file supplied, except for names that another sheet's record lists as well. An
// unknown file is ignored, and the picture stays in the texture cache.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(fullPathQuietly(plist));
    if (it == sheets_.end()) return;
    // The record leaves sheets_ before the search below. Otherwise each name would be found in
    // this very sheet and no frame would go.
    const Sheet sheet = std::move(it->second);
    sheets_.erase(it);
    // A name another sheet has added since belongs to that sheet now.
    auto ownedElsewhere = [this](const std::string& name) {
        for (const auto& other : sheets_) {
            for (const std::string& n : other.second.names) {
                if (n == name) return true;
            }
        }
        return false;
    };
    for (const std::string& name : sheet.names) {
        if (!ownedElsewhere(name)) frames_.erase(name);
    }
    // Runs after the frames are gone, because an alias is dropped only when its target is no
    // longer held. An alias that now leads to a frame still in the cache stays.
    for (const std::string& alias : sheet.aliases) {
        auto a = aliases_.find(alias);
        if (a != aliases_.end() && !frames_.count(a->second)) aliases_.erase(a);
    }
}

// Replaces a frame already held under the name and ignores a null frame or an empty name. No sheet
// record is written here; addSheet keeps its own.
void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frames_[name] = frame;
}

// A frame's own name goes before an alias spelled the same. An alias is followed one step only, to
// a name in frames_, and an unknown name gives null.
RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        it = frames_.find(alias->second);
        if (it != frames_.end()) return it->second;
    }
    return RefPtr<SpriteFrame>();
}

void SpriteFrameCache::forgetName(const std::string& name) {
    frames_.erase(name);
    for (auto a = aliases_.begin(); a != aliases_.end();) {
        a = a->second == name ? aliases_.erase(a) : std::next(a);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto alias = aliases_.find(name);
    forgetName(alias != aliases_.end() ? alias->second : name);
    // Comes after the removal, because it judges each sheet by what frames_ still holds.
    forgetEmptySheets();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // The names are collected first: forgetName erases from frames_, which must not happen while
    // the loop is walking it.
    std::vector<std::string> unused;
    for (const auto& entry : frames_) {
        // A count of 1 means that the cache's own reference is the last one. A frame stored under
        // two names has at least 2 and stays.
        if (entry.second->getReferenceCount() == 1) unused.push_back(entry.first);
    }
    for (const std::string& name : unused) forgetName(name);
    forgetEmptySheets();
}

// All three maps are emptied together, so that no alias or sheet record is left for a frame that
// is gone.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    sheets_.clear();
}

}  // namespace engine
