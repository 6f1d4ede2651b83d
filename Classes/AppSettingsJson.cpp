#include "Classes/AppSettingsJson.h"

AppSettingsJson::AppSettingsJson() = default;

AppSettingsJson::AppSettingsJson(const AppSettingsJson& other)
    : appidIos(other.appidIos),
      statIos(other.statIos),
      statIosChannel(other.statIosChannel),
      statAndroid(other.statAndroid),
      statAndroidChannel(other.statAndroidChannel),
      bannerAdUnitId(other.bannerAdUnitId),
      secondAdUnitId(other.secondAdUnitId) {}
