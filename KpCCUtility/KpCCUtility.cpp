/*
 * Picks the design resolution the game draws in, and bundles static helpers for search paths,
 * anchor points, device and language names, effects volume and calls into the app's Java class.
 * The two resetResolution_ calls read the director's frame size, configure the view and the
 * content scale factor, and keep the outcome in one process-wide record. resetSearchPaths names
 * its first folder from that record, so a resolution has to be chosen before it. The anchor
 * helpers read the window size afresh on each call, so a point computed earlier does not follow a
 * later change. Java calls share one lookup that logs a missing method and leaves the caller to
 * return a neutral value.
 */
#include "KpCCUtility/KpCCUtility.h"

#include "KpCCUtility/KpCCResourceString.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The one process-wide choice; zero until a resetResolution_ call.
KpCCResolution g_currentResolution;

// One known frame with the design it gets. The design height times frameScaleFactor gives back the
// frame height: 1280x720 has 320 * 2.25 = 720. Keep that relation when adding a row, because the
// factor is copied from the table and not recomputed.
struct SupportedResolution {
    int frameWidth;
    int frameHeight;
    float frameScaleFactor;  // frame height / design height
    // Design sizes are whole numbers, so a width may be rounded: 800 / 1.5 is 533.3 and is listed
    // as 533.
    int designWidth;
    int designHeight;
    // Goes to the director as the content scale factor; 2 in every row.
    float designScaleFactor;
};

// Landscape frames in lookup order; a portrait frame matches a row exchanged.
const SupportedResolution kSupportedResolutions[] = {
    {800, 480, 1.5f, 533, 320, 2.0f},      {960, 640, 2.0f, 480, 320, 2.0f},
    {1024, 768, 2.0f, 512, 384, 2.0f},     {1136, 640, 2.0f, 568, 320, 2.0f},
    {1280, 800, 2.5f, 512, 320, 2.0f},     {320, 240, 0.625f, 512, 384, 2.0f},
    {480, 320, 1.0f, 480, 320, 2.0f},      {854, 480, 1.5f, 568, 320, 2.0f},
    {960, 540, 1.6875f, 568, 320, 2.0f},   {1280, 720, 2.25f, 568, 320, 2.0f},
    {1334, 750, 2.34375f, 568, 320, 2.0f}, {1920, 1080, 3.375f, 568, 320, 2.0f},
    {2048, 1536, 4.0f, 512, 384, 2.0f},    {2208, 1242, 3.88125f, 568, 320, 2.0f},
};

// The frame loop always has a view (a default one until the host attaches
// its own), so a choice made before the launch is never lost.
engine::RenderView& renderView() { return *engine::Director::getInstance().getRenderView(); }

engine::Size frameSize() { return engine::Director::getInstance().getFrameSize(); }

engine::Size windowSize() { return engine::Director::getInstance().getWinSize(); }

// The sign after frameScaleFactor is the full-width equals (U+FF1D); log
// readers match the line as it has always been written.
void logResolution(const KpCCResolution& r) {
    // %.0f rounds to whole numbers, so a fractional design width worked out from the aspect shows
    // up rounded here.
    engine::Log::print(
        "[frameSize=%.0fx%.0f, frameScaleFactor\uFF1D%.03f, designSize=%.0fx%.0f, "
        "designScaleFactor=%.02f]",
        r.frameWidth, r.frameHeight, r.frameScaleFactor, r.designWidth, r.designHeight,
        r.designScaleFactor);
}

// True when the platform identifier fits and the frame has exactly this size in either
// orientation. The model checks below differ only in the arguments they pass, so a frame even one
// pixel off matches none of them.
bool frameIs(int platform, float width, float height) {
    if (engine::Application::getTargetPlatform() != platform) return false;
    const engine::Size f = frameSize();
    return (f.width == width && f.height == height) || (f.width == height && f.height == width);
}

}  // namespace

// ---- Screen: design resolution -----------------------------------------

KpCCResolution KpCCUtility::resetResolution_X2_SHOW_ALL() {
    // Works in three steps: a default by orientation, then an exact match in the table, then a
    // design derived from the aspect. Each later step overwrites the fields of r that it decides.
    const engine::Size frame = frameSize();
    const float w = frame.width;
    const float h = frame.height;
    KpCCResolution r;
    r.frameWidth = w;
    r.frameHeight = h;
    r.designScaleFactor = 2.0f;
    // A square frame is not wider than high, so it is handled as portrait. These defaults remain
    // in force for an unlisted frame whose long side is at most 1.5 times the short one.
    if (w > h) {
        r.designWidth = 480.0f;
        r.designHeight = 320.0f;
        r.frameScaleFactor = h / 320.0f;
    } else {
        r.designWidth = 320.0f;
        r.designHeight = 480.0f;
        r.frameScaleFactor = w / 320.0f;
    }

    bool matched = false;
    // The first matching row wins, so a second row for the same frame would have no effect.
    for (const auto& row : kSupportedResolutions) {
        const float rw = static_cast<float>(row.frameWidth);
        const float rh = static_cast<float>(row.frameHeight);
        // Exact float comparison works here because the listed sizes are small whole numbers,
        // which a float holds exactly.
        const bool asListed = w == rw && h == rh;
        // A frame turned the other way takes the row with its design turned too.
        if (asListed || (w == rh && h == rw)) {
            // Taken unchanged in both orientations: turning the frame turns the design as well, so
            // short side over short side stays the same ratio.
            r.frameScaleFactor = row.frameScaleFactor;
            // A 640x1136 frame matches the 1136x640 row turned, so its 568x320 design becomes
            // 320x568.
            r.designWidth = static_cast<float>(asListed ? row.designWidth : row.designHeight);
            r.designHeight = static_cast<float>(asListed ? row.designHeight : row.designWidth);
            r.designScaleFactor = row.designScaleFactor;
            matched = true;
            break;
        }
    }

    // Reached only by frames missing from the table; without this test the aspect rule would
    // replace the listed designs.
    if (!matched) {
        // The long side follows the frame's aspect from 480 up to 568 points;
        // only aspects above 1.5 widen it.
        if (w > h) {
            // The aspect is scaled to a short side of 640, twice the 320 of the design, and halved
            // again below. A 1600x1000 frame gives 1.6 * 640 = 1024, so the design is 512x320 with
            // a frame factor of 1000 / 320 = 3.125.
            const float ratio = (w / h) * 640.0f;
            // 960 is 1.5 * 640, the aspect of the 480x320 default, so the derived width starts
            // where the default ends and there is no jump between them.
            if (ratio > 960.0f) {
                const float half = ratio / 2.0f;
                // The cap takes effect from an aspect of 1.775. A 2400x1080 frame would come to
                // about 711 and is held at 568.
                r.designWidth = half < 568.0f ? half : 568.0f;
                r.designHeight = 320.0f;
                r.designScaleFactor = 2.0f;
                r.frameScaleFactor = h / 320.0f;
            }
        } else {
            // The same rule with the sides exchanged, so the long side is again divided by the
            // short one. A 0x0 frame yields NaN, which fails the comparison below and leaves the
            // 320x480 default.
            const float ratio = (h / w) * 640.0f;
            if (ratio > 960.0f) {
                const float half = ratio / 2.0f;
                r.designWidth = 320.0f;
                r.designHeight = half < 568.0f ? half : 568.0f;
                r.designScaleFactor = 2.0f;
                r.frameScaleFactor = w / 320.0f;
            }
        }
    }

    // Applied once, after all three steps, so the view never sees an intermediate size.
    renderView().setDesignResolutionSize(r.designWidth, r.designHeight,
                                         engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance().setContentScaleFactor(r.designScaleFactor);
    // Recorded for getCurrentResolution and resetSearchPaths, replacing whatever an earlier call
    // of either resetResolution_ method stored.
    g_currentResolution = r;
    logResolution(g_currentResolution);
    return g_currentResolution;
}

// Uses neither the table nor the aspect: orientation alone decides, and a square frame counts as
// portrait. The record holds 960x640 or 640x960 whatever the frame's proportions, and
// resetSearchPaths builds its folder name from those numbers.
KpCCResolution KpCCUtility::resetResolution_960x640_X1_FIXED() {
    const engine::Size frame = frameSize();
    const float w = frame.width;
    const float h = frame.height;
    KpCCResolution r;
    r.frameWidth = w;
    r.frameHeight = h;
    r.designScaleFactor = 1.0f;
    if (w > h) {
        r.designWidth = 960.0f;
        r.designHeight = 640.0f;
        // Measured on the short side, which is 640 in both orientations: a 1280x720 frame gives
        // 720 / 640 = 1.125.
        r.frameScaleFactor = h / 640.0f;
        // The policy has to name the short side, hence FixedHeight here and FixedWidth in the
        // portrait branch. Exchanging them would tie the scale to the long side.
        renderView().setDesignResolutionSize(960.0f, 640.0f, engine::ResolutionPolicy::FixedHeight);
    } else {
        r.designWidth = 640.0f;
        r.designHeight = 960.0f;
        r.frameScaleFactor = w / 640.0f;
        renderView().setDesignResolutionSize(640.0f, 960.0f, engine::ResolutionPolicy::FixedWidth);
    }
    engine::Director::getInstance().setContentScaleFactor(1.0f);
    g_currentResolution = r;
    logResolution(g_currentResolution);
    return g_currentResolution;
}

KpCCResolution KpCCUtility::getCurrentResolution() { return g_currentResolution; }

// Returns the frame unchanged unless isIos() holds.
engine::Size KpCCUtility::deviceSystemDesignResolution() {
    const engine::Size frame = frameSize();
    if (!isIos()) return frame;
    // iOS reports its screens in points: the pads at 1024x768, the small
    // phone as is, the retina ones at half their pixels.
    const float w = frame.width;
    const float h = frame.height;
    if ((w == 1024 && h == 768) || (w == 2048 && h == 1536)) return engine::Size(1024, 768);
    if ((w == 768 && h == 1024) || (w == 1536 && h == 2048)) return engine::Size(768, 1024);
    if ((w == 480 && h == 320) || (w == 320 && h == 480)) return frame;
    return engine::Size(w / 2, h / 2);
}

// ---- Screen: resource search paths -------------------------------------

void KpCCUtility::resetSearchPaths(std::vector<std::string> paths) {
    char folder[32] = {0};
    // Rounds to whole numbers: a 1500x980 frame gets a design width of about 489.8, so its folder
    // is "490x320". Before any resetResolution_ call the record is zero and the name would be
    // "0x0".
    std::snprintf(folder, sizeof(folder), "%.0fx%.0f", g_currentResolution.designWidth,
                  g_currentResolution.designHeight);
    // The folder goes in front so that it precedes the general paths in the list. paths is the
    // method's own copy, so the caller's vector stays as it was.
    paths.insert(paths.begin(), std::string(folder));
    // Replaces the whole list, so paths appended earlier are gone; call this before the append
    // methods.
    engine::FileUtils::getInstance().setSearchPaths(paths);
}

void KpCCUtility::appendSearchPaths(std::vector<std::string> paths) {
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> list = files.getSearchPaths();
    // The test runs against the growing list, so repeats within the argument collapse too: a list
    // {a} with the paths {b, a, b} ends as {a, b}. Paths are compared as exact text, so "res" and
    // "res/" count as two.
    for (auto& path : paths) {
        if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(std::move(path));
    }
    files.setSearchPaths(list);
}

void KpCCUtility::appendSearchPath(std::string path) {
    engine::FileUtils::getInstance().addSearchPath(path);
}

void KpCCUtility::removeSearchPaths(std::vector<std::string> paths) {
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> list = files.getSearchPaths();
    for (const auto& path : paths) {
        // Only one entry goes per name given: removing {a} from {a, b, a} leaves {b, a}, and
        // passing a twice clears both. A path that is not in the list is skipped.
        auto it = std::find(list.begin(), list.end(), path);
        if (it != list.end()) list.erase(it);
    }
    files.setSearchPaths(list);
}

// ---- Screen: anchor points, geometry, colour ---------------------------

engine::Vec2 KpCCUtility::pointOffsetLeftTop(float dx, float dy) {
    // The origin is the bottom left corner with y pointing up, and offsets are added with their
    // sign in all of these helpers. A negative dy therefore moves down from the top edge: in a
    // 568x320 window (10, -20) gives (10, 300).
    const engine::Size s = windowSize();
    return engine::Vec2(dx, s.height + dy);
}

engine::Vec2 KpCCUtility::pointOffsetLeft(float dx, float dy) {
    const engine::Size s = windowSize();
    return engine::Vec2(dx, s.height / 2 + dy);
}

// This corner is the origin itself, so the window size is not needed.
engine::Vec2 KpCCUtility::pointOffsetLeftBottom(float dx, float dy) { return engine::Vec2(dx, dy); }

engine::Vec2 KpCCUtility::pointOffsetTop(float dx, float dy) {
    const engine::Size s = windowSize();
    return engine::Vec2(s.width / 2 + dx, s.height + dy);
}

engine::Vec2 KpCCUtility::pointOffsetCenter(float dx, float dy) {
    // Halves are float divisions, so an odd size keeps its .5 and the point may lie between two
    // whole units.
    const engine::Size s = windowSize();
    return engine::Vec2(s.width / 2 + dx, s.height / 2 + dy);
}

engine::Vec2 KpCCUtility::pointOffsetBottom(float dx, float dy) {
    const engine::Size s = windowSize();
    return engine::Vec2(s.width / 2 + dx, dy);
}

engine::Vec2 KpCCUtility::pointOffsetRightTop(float dx, float dy) {
    // Both offsets are normally negative here, since positive ones lead out of the window: (-10,
    // -10) in a 568x320 window gives (558, 310).
    const engine::Size s = windowSize();
    return engine::Vec2(s.width + dx, s.height + dy);
}

engine::Vec2 KpCCUtility::pointOffsetRight(float dx, float dy) {
    const engine::Size s = windowSize();
    return engine::Vec2(s.width + dx, s.height / 2 + dy);
}

engine::Vec2 KpCCUtility::pointOffsetRightBottom(float dx, float dy) {
    const engine::Size s = windowSize();
    return engine::Vec2(s.width + dx, dy);
}

// Subtracts the full width and height, not half of them: (100, 80) with a size of 40x20 gives (60,
// 60).
engine::Vec2 KpCCUtility::pointCtoPointLB(engine::Vec2 p, engine::Size s) {
    return engine::Vec2(p.x - s.width, p.y - s.height);
}

engine::Vec2 KpCCUtility::pointOffsetPoint(engine::Vec2 p, float dx, float dy) {
    return engine::Vec2(p.x + dx, p.y + dy);
}

bool KpCCUtility::isPointInRect(engine::Vec2 p, engine::Vec2 o, float left, float right,
                                float bottom, float top) {
    // left and bottom are added like the other two, so an area around o needs them negative. With
    // o.x = 100, left = -20 and right = 20, x may run from 80 to 120 with both ends included. If
    // left exceeds right, no point matches.
    return o.x + left <= p.x && p.x <= o.x + right && o.y + bottom <= p.y && p.y <= o.y + top;
}

engine::Rect KpCCUtility::rect(engine::Vec2 centre, float width, float height) {
    // Worked out in double and rounded to float once at the end, which keeps the rounding error of
    // the corner small. A centre of (100, 50) with 40x20 gives the corner (80, 40).
    const double x = static_cast<double>(centre.x) - static_cast<double>(width) / 2.0;
    const double y = static_cast<double>(centre.y) - static_cast<double>(height) / 2.0;
    return engine::Rect(static_cast<float>(x), static_cast<float>(y), width, height);
}

engine::Color3B KpCCUtility::color3(uint32_t value) {
    // 0xFF8000 becomes (255, 128, 0). A value with an alpha byte on top, such as 0xFFFF8000, is
    // too wide and falls through to the grey below.
    if (value < 0x1000000u) {
        return engine::Color3B(static_cast<uint8_t>((value >> 16) & 0xFF),
                               static_cast<uint8_t>((value >> 8) & 0xFF),
                               static_cast<uint8_t>(value & 0xFF));
    }
    return engine::Color3B(136, 136, 136);
}

// ---- Platform: device model --------------------------------------------

bool KpCCUtility::isIpad() { return isIpad1() || isIpad3(); }

bool KpCCUtility::isIpad1() { return frameIs(engine::Application::PlatformIpad, 1024, 768); }

bool KpCCUtility::isIpad3() { return frameIs(engine::Application::PlatformIpad, 2048, 1536); }

bool KpCCUtility::isIphone() { return isIphone3() || isIphone4() || isIphone5(); }

bool KpCCUtility::isIphone3() { return frameIs(engine::Application::PlatformIphone, 480, 320); }

bool KpCCUtility::isIphone4() { return frameIs(engine::Application::PlatformIphone, 960, 640); }

bool KpCCUtility::isIphone5() { return frameIs(engine::Application::PlatformIphone, 1136, 640); }

bool KpCCUtility::isIphone6() { return frameIs(engine::Application::PlatformIphone, 1334, 750); }

bool KpCCUtility::isIphone6plus() {
    return frameIs(engine::Application::PlatformIphone, 1920, 1080);
}

bool KpCCUtility::isIos() { return false; }

bool KpCCUtility::isAndroid() { return true; }

// ---- Platform: names ---------------------------------------------------

int KpCCUtility::getCurrentTargetPlatform() { return engine::Application::getTargetPlatform(); }

// Names any identifier passed in, not just the current platform; combine it with
// getCurrentTargetPlatform for that one.
std::string KpCCUtility::getTargetPlatformName(int platform) {
    switch (platform) {
        case engine::Application::PlatformWindows:
            return "Windows";
        case engine::Application::PlatformLinux:
            return "Linux";
        case engine::Application::PlatformMacOS:
            return "MacOS";
        case engine::Application::PlatformAndroid:
            return "Android";
        case engine::Application::PlatformIphone:
            return "Iphone";
        case engine::Application::PlatformIpad:
            return "Ipad";
        case engine::Application::PlatformBlackBerry:
            return "BlackBerry";
        default:
            return "unknown";
    }
}

int KpCCUtility::getCurrentLanguage() { return engine::Application::getCurrentLanguage(); }

std::string KpCCUtility::getLanguageName(int language) {
    switch (language) {
        case engine::Application::LanguageChinese:
            return "zh";
        case engine::Application::LanguageFrench:
            return "fr";
        case engine::Application::LanguageItalian:
            return "it";
        case engine::Application::LanguageGerman:
            return "de";
        case engine::Application::LanguageSpanish:
            return "es";
        case engine::Application::LanguageRussian:
            return "ru";
        case engine::Application::LanguageKorean:
            return "ko";
        case engine::Application::LanguageJapanese:
            return "ja";
        case engine::Application::LanguageHungarian:
            return "hu";
        // English has no case of its own and gets its name here, together with every unlisted
        // language.
        default:
            return "en";
    }
}

std::vector<std::string> KpCCUtility::getSupportedLanguageNames() {
    // Holds the nine names returned by the cases of getLanguageName plus its default "en". The two
    // are not linked in code, so a new language has to be added in both places.
    return {"en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja", "hu"};
}

// ---- Java side ---------------------------------------------------------

namespace {

// Class, method names and signatures are resolved by text at run time. Renaming something on the
// Java side still compiles here and shows up only as the logged failure.
const char kJavaClass[] = "kp/KpCCUtility/KpCCUtility";
// Changing this key orphans the levels already stored, and getVolumeLevel would fall back to 5.
const char kVolumeLevelKey[] = "KP_CC_USER_DEFAULT_VOLUME_LEVEL";
// Serves as upper limit, as divisor for the effects volume and as the level assumed when none is
// stored.
const int kMaxVolumeLevel = 5;

// May return an empty handle, so each caller has to test it before creating strings or making the
// call.
engine::JavaStaticMethod javaMethod(const char* name, const char* signature) {
    engine::JavaStaticMethod method =
        engine::JavaBridge::getStaticMethod(kJavaClass, name, signature);
    if (!method) engine::Log::print("FAIL: KpCCUtility - %s", name);
    return method;
}

// For Java methods without arguments that return a String. A missing method yields "", which
// callers cannot tell from a Java method that returned an empty text.
std::string javaString(const char* name) {
    engine::JavaStaticMethod method = javaMethod(name, "()Ljava/lang/String;");
    return method ? method.callString() : std::string();
}

}  // namespace

// The Java strings made for a call are locals declared in argument order, so
// they are deleted after the call, the last made first.

void KpCCUtility::vibrate(float duration) {
    // "(F)V" means one float argument and no result. The values in the braces must agree with the
    // signature in number, type and order, since the compiler cannot check them against it.
    engine::JavaStaticMethod method = javaMethod("vibrate", "(F)V");
    if (!method) return;
    method.callVoid({duration});
}

void KpCCUtility::sendEmail(std::vector<std::string> recipients, std::string first,
                            std::string second) {
    if (recipients.size() < 1) return;
    engine::JavaStaticMethod method =
        javaMethod("sendEmail", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!method) return;
    // Sized up front because a Java array cannot grow; the loop then fills every slot.
    engine::JavaLocalRef array = method.newStringArray(recipients.size());
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        // Each element's own reference goes at once; the array holds it.
        engine::JavaLocalRef element = method.newString(recipients[i]);
        method.setArrayElement(array, i, element);
    }
    engine::JavaLocalRef firstText = method.newString(first);
    engine::JavaLocalRef secondText = method.newString(second);
    method.callVoid({array, firstText, secondText});
}

void KpCCUtility::openAndroidAppOrStore(std::string first, std::string second) {
    engine::JavaStaticMethod method =
        javaMethod("openAndroidAppOrStore", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!method) return;
    engine::JavaLocalRef firstText = method.newString(first);
    engine::JavaLocalRef secondText = method.newString(second);
    method.callVoid({firstText, secondText});
}

void KpCCUtility::exitAndroid(std::string message, std::string confirm, std::string cancel) {
    engine::JavaStaticMethod method =
        javaMethod("exitAndroid", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!method) return;
    engine::JavaLocalRef messageText = method.newString(message);
    engine::JavaLocalRef confirmText = method.newString(confirm);
    engine::JavaLocalRef cancelText = method.newString(cancel);
    method.callVoid({messageText, confirmText, cancelText});
}

bool KpCCUtility::openUrl(std::string url) {
    engine::JavaStaticMethod method = javaMethod("openUrl", "(Ljava/lang/String;)V");
    if (!method) return false;
    engine::JavaLocalRef urlText = method.newString(url);
    // Passes on what callVoid reports, whereas the false above stands for a failed lookup.
    return method.callVoid({urlText});
}

// Asked from Java on every call, as are the two getters below; nothing is cached on this side.
std::string KpCCUtility::getBundleDisplayName() { return javaString("getAppName"); }

std::string KpCCUtility::getBundleIdentifier() { return javaString("getAppPackageName"); }

std::string KpCCUtility::getBundleVersion() { return javaString("getAppVersionName"); }

// ---- Device services that stay native ----------------------------------

void KpCCUtility::gotoAppStoreReviews(std::string /*appId*/) {}

void KpCCUtility::openAppWithAppIdAndUrlScheme(std::string /*appId*/, std::string /*urlScheme*/) {}

void KpCCUtility::openAppStoreWithAppId(std::string /*appId*/) {}

std::string KpCCUtility::tmpDir() { return std::string(); }

void KpCCUtility::setVolumeLevel(int level) {
    // 7 becomes 5 and -2 becomes 0, so the stored level and the volume derived from it stay in
    // range.
    const int clamped = std::max(std::min(level, kMaxVolumeLevel), 0);
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey(kVolumeLevelKey, clamped);
    store.flush();
    // The casts prevent integer division, which would turn every level below 5 into 0; level 3
    // gives 0.6.
    engine::AudioEngine::getInstance().setEffectsVolume(static_cast<float>(clamped) /
                                                        static_cast<float>(kMaxVolumeLevel));
}

int KpCCUtility::getVolumeLevel() {
    // Only reads the setting and leaves the audio engine alone. To make a stored level audible
    // again, pass it to setVolumeLevel.
    return engine::SettingsStore::getInstance().getIntegerForKey(kVolumeLevelKey, kMaxVolumeLevel);
}

std::string KpCCUtility::getAppNameInStore() {
    std::string name = getBundleDisplayName();
    if (isIos()) name = KpCCResourceString::shared()->getUserLocString("appFullName");
    return name;
}

void KpCCUtility::clearUnusedCache() {
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
}
