#include "Classes/AppSettings.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonDocument.h"

#include <fstream>
#include <sstream>

// The ad unit identifiers and the feedback address are deployment settings,
// given by the build (the VOCALINO_* cache variables of the top CMakeLists).
#if !defined(VOCALINO_IOS_BANNER_AD_UNIT_ID) || !defined(VOCALINO_IOS_SECOND_AD_UNIT_ID) || \
    !defined(VOCALINO_ANDROID_BANNER_AD_UNIT_ID) ||                                         \
    !defined(VOCALINO_ANDROID_SECOND_AD_UNIT_ID) || !defined(VOCALINO_FEEDBACK_EMAIL)
#error "the build must define the ad unit identifiers and the feedback e-mail address"
#endif

namespace {

const char kSettingsFile[] = "app_settings_json.txt";
const char kSettingsFolder[] = "app_publish";

std::string platformAdUnit(const char* ios, const char* android) {
    if (KpCCUtility::isIos()) return ios;
    if (KpCCUtility::isAndroid()) return android;
    return std::string();
}

// The text of the settings file ("" when it is missing). On the UI thread
// of a running engine it is looked up along the search paths with
// "app_publish" after them, so it is found even before start-up installs the
// app's paths, and the list is left as it is: only the UI thread may change
// it, and only the app's start-up does. Anywhere else (a Java thread, or
// before the host has made the engine) nothing of the engine is touched: the
// file is read from "app_publish" of the default resource root.
std::string readSettingsText() {
    if (engine::JavaBridge::isUIThread() && engine::FileUtils::hasInstance()) {
        auto& files = engine::FileUtils::getInstance();
        const std::string path = files.fullPathForFilename(kSettingsFile, {kSettingsFolder});
        return path.empty() ? std::string() : files.getStringFromFile(path);
    }
    const std::string root = engine::FileUtils::findDefaultResourceRoot();
    if (root.empty()) return std::string();
    std::ifstream in(root + "/" + kSettingsFolder + "/" + kSettingsFile, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

AppSettings* AppSettings::getInstance() {
    // A function-local static is initialised exactly once even when two
    // threads arrive together; the second waits for the first's init.
    static AppSettings* const instance = [] {
        auto* settings = new AppSettings();
        settings->init();
        return settings;
    }();
    return instance;
}

bool AppSettings::init() {
    json = AppSettingsJson();

    json.bannerAdUnitId =
        platformAdUnit(VOCALINO_IOS_BANNER_AD_UNIT_ID, VOCALINO_ANDROID_BANNER_AD_UNIT_ID);
    json.secondAdUnitId =
        platformAdUnit(VOCALINO_IOS_SECOND_AD_UNIT_ID, VOCALINO_ANDROID_SECOND_AD_UNIT_ID);

    const std::string text = readSettingsText();
    engine::JsonDocument doc;
    if (!doc.parse(text) || !doc.isObject()) {
        engine::Log::print("json error, \"%s\", : \"%s\"", kSettingsFile, text.c_str());
        return false;
    }
    json.appidIos = doc.getString("appid_ios");
    json.statIos = doc.getString("stat_ios");
    json.statIosChannel = doc.getString("stat_ios_channel");
    json.statAndroid = doc.getString("stat_android");
    json.statAndroidChannel = doc.getString("stat_android_channel");
    return true;
}

AppSettingsJson AppSettings::getJson() const { return json; }

std::string AppSettings::feekbackEmail() { return VOCALINO_FEEDBACK_EMAIL; }
