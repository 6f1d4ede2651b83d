#pragma once

#include "KpCCUtility/KpCCResolution.h"

#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

// Engine-facing helpers, static functions only. Three groups: the screen
// (design resolution, resource search paths, anchor points), the platform
// (device model, platform and language names) and the calls into the app's
// Java side.
class KpCCUtility {
public:
    KpCCUtility() = delete;

    // ---- Screen: design resolution -------------------------------------
    // Picks the design size for the render view's frame from the table of
    // known frames (either orientation), or from the frame's aspect, with
    // the show-all policy and a content scale factor of 2.
    static KpCCResolution resetResolution_X2_SHOW_ALL();
    // 960x640 (or 640x960) at a content scale factor of 1, the short side
    // fixed to the frame.
    static KpCCResolution resetResolution_960x640_X1_FIXED();
    static KpCCResolution getCurrentResolution();
    // The frame size in the units the device's own system uses.
    static engine::Size deviceSystemDesignResolution();

    // ---- Screen: resource search paths ---------------------------------
    // The list becomes the search path list, behind the resolution folder
    // named after the current design size ("320x568").
    static void resetSearchPaths(std::vector<std::string> paths);
    // Adds each path the list does not hold yet, in order.
    static void appendSearchPaths(std::vector<std::string> paths);
    // Adds the one path at the end, held already or not.
    static void appendSearchPath(std::string path);
    // Removes the first entry equal to each path.
    static void removeSearchPaths(std::vector<std::string> paths);

    // ---- Screen: anchor points on the window, geometry, colour ---------
    static engine::Vec2 pointOffsetLeftTop(float dx, float dy);
    static engine::Vec2 pointOffsetLeft(float dx, float dy);
    static engine::Vec2 pointOffsetLeftBottom(float dx, float dy);
    static engine::Vec2 pointOffsetTop(float dx, float dy);
    static engine::Vec2 pointOffsetCenter(float dx, float dy);
    static engine::Vec2 pointOffsetBottom(float dx, float dy);
    static engine::Vec2 pointOffsetRightTop(float dx, float dy);
    static engine::Vec2 pointOffsetRight(float dx, float dy);
    static engine::Vec2 pointOffsetRightBottom(float dx, float dy);
    // The point minus the whole size.
    static engine::Vec2 pointCtoPointLB(engine::Vec2 p, engine::Size s);
    static engine::Vec2 pointOffsetPoint(engine::Vec2 p, float dx, float dy);
    // Inclusive bounds, each relative to o.
    static bool isPointInRect(engine::Vec2 p, engine::Vec2 o, float left, float right, float bottom,
                              float top);
    static engine::Rect rect(engine::Vec2 centre, float width, float height);
    // 0xRRGGBB; anything wider than 24 bits is grey.
    static engine::Color3B color3(uint32_t value);

    // ---- Platform: device model ----------------------------------------
    static bool isIpad();
    static bool isIpad1();
    static bool isIpad3();
    static bool isIphone();
    static bool isIphone3();
    static bool isIphone4();
    static bool isIphone5();
    static bool isIphone6();
    static bool isIphone6plus();
    // This system runs on Android only: isIos is always false, isAndroid
    // always true, whatever the platform identifier says.
    static bool isIos();
    static bool isAndroid();

    // ---- Platform: names -----------------------------------------------
    static int getCurrentTargetPlatform();
    static std::string getTargetPlatformName(int platform);
    static int getCurrentLanguage();
    // Two-letter code; "en" for every language without a name of its own.
    static std::string getLanguageName(int language);
    static std::vector<std::string> getSupportedLanguageNames();

    // ---- Java side -----------------------------------------------------
    // Static methods of "kp/KpCCUtility/KpCCUtility". When the Java side
    // lacks one, "FAIL: KpCCUtility - <method>" is logged and the result is
    // the neutral one: nothing, false or "".
    static void vibrate(float duration);
    // Does nothing at all, not even the lookup, for no recipients.
    static void sendEmail(std::vector<std::string> recipients, std::string first,
                          std::string second);
    static void openAndroidAppOrStore(std::string first, std::string second);
    // The whole back-key exit flow belongs to the Java side.
    static void exitAndroid(std::string message, std::string confirm, std::string cancel);
    // true once the Java method was called, whether it then opens the URL
    // or not.
    static bool openUrl(std::string url);
    static std::string getBundleDisplayName();
    static std::string getBundleIdentifier();
    static std::string getBundleVersion();

    // ---- Device services that stay native ------------------------------
    // Store pages and other apps are reached through the Java side here;
    // these three do nothing.
    static void gotoAppStoreReviews(std::string appId);
    static void openAppWithAppIdAndUrlScheme(std::string appId, std::string urlScheme);
    static void openAppStoreWithAppId(std::string appId);
    // Always "".
    static std::string tmpDir();
    // Clamps to 0..5, stores the level under "KP_CC_USER_DEFAULT_VOLUME_LEVEL"
    // (flushed at once) and sets the effects volume to level / 5.
    static void setVolumeLevel(int level);
    // The stored level as it is, 5 when none is stored.
    static int getVolumeLevel();
    static std::string getAppNameInStore();
    // Drops the cached sprite frames no node uses, then the cached textures
    // no node uses (frames first: a dropped frame may free its texture).
    static void clearUnusedCache();
};
