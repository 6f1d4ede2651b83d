#include "Classes/AppSettings.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonDocument.h"

// The ad unit identifiers and the feedback address are deployment settings,
// given by the build (the VOCALINO_* cache variables of the top CMakeLists).
#if !defined(VOCALINO_IOS_BANNER_AD_UNIT_ID) || !defined(VOCALINO_IOS_SECOND_AD_UNIT_ID) || \
    !defined(VOCALINO_ANDROID_BANNER_AD_UNIT_ID) ||                                         \
    !defined(VOCALINO_ANDROID_SECOND_AD_UNIT_ID) || !defined(VOCALINO_FEEDBACK_EMAIL)
#error "the build must define the ad unit identifiers and the feedback e-mail address"
#endif

namespace {

const char kSettingsFile[] = "app_settings_json.txt";

std::string platformAdUnit(const char* ios, const char* android) {
    if (KpCCUtility::isIos()) return ios;
    if (KpCCUtility::isAndroid()) return android;
    return std::string();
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
    // Found even when the Java side asks before start-up installs the app's
    // search paths; a second "app_publish" later changes no lookup.
    KpCCUtility::appendSearchPath("app_publish");

    json.bannerAdUnitId =
        platformAdUnit(VOCALINO_IOS_BANNER_AD_UNIT_ID, VOCALINO_ANDROID_BANNER_AD_UNIT_ID);
    json.secondAdUnitId =
        platformAdUnit(VOCALINO_IOS_SECOND_AD_UNIT_ID, VOCALINO_ANDROID_SECOND_AD_UNIT_ID);

    const std::string text = engine::FileUtils::getInstance().getStringFromFile(kSettingsFile);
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
