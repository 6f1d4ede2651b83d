#include "Classes/AppCommon.h"

#include "Classes/AppLocalStrings.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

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
