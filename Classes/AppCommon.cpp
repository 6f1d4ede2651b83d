/*
 * Prepares the app before its first screen and places the banner ad. AppDelegate calls appInit()
 * at launch and appUninit() from its destructor, so the instance is never deleted and is still
 * there at shut-down. The four app folders go behind the paths already present, which are
 * therefore searched first.
 */
#include "Classes/AppCommon.h"

#include "Classes/AppLocalStrings.h"
#include "Classes/AppSettings.h"
#include "KpCCUtility/KpCCAd.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

AppCommon* AppCommon::getInstance() {
    static AppCommon* const instance = new AppCommon();
    return instance;
}

bool AppCommon::appInit() {
    engine::Log::print("AppCommon::appInit() --- begin");

    // Texts first, then the resolution: the resolution folder that leads the
    // search paths is named after the chosen design size.
    AppLocalStrings::init();
    KpCCUtility::resetResolution_X2_SHOW_ALL();

    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    for (const char* folder : {"app_android", "app_publish", "class", "class/common"}) {
        paths.push_back(folder);
    }
    KpCCUtility::resetSearchPaths(paths);
    searchPaths = paths;

    files.setPopupNotify(false);

    engine::Log::print("AppCommon::appInit() --- end");
    return true;
}

void AppCommon::appUninit() { AppLocalStrings::uninit(); }

void AppCommon::adRequest() {
    engine::Size adSize;
    engine::Size adDesignSize;  // the banner in design points; the request goes in dip
    KpCCAd::suggestAdSize(adSize, adDesignSize);

    const engine::Size device = KpCCUtility::deviceSystemDesignResolution();
    const float x = (device.width - adSize.width) / 2;
    // The first rectangle starts at the frame's full height, the second one banner height lower:
    // for a 360 by 640 frame and a 320 by 50 banner, x is 20 and y is 640, then 590.
    const engine::Rect first(x, device.height, adSize.width, adSize.height);
    const engine::Rect second(x, device.height - adSize.height, adSize.width, adSize.height);

    const AppSettingsJson settings = AppSettings::getInstance()->getJson();
    KpCCAd::request(first, second, settings.bannerAdUnitId);
}

void AppCommon::adStop() { KpCCAd::stop(); }
