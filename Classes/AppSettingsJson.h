#pragma once

#include <string>

// The values that differ between builds: analytics identifiers from
// "app_settings_json.txt" and the platform's two ad unit identifiers.
class AppSettingsJson {
public:
    AppSettingsJson();
    AppSettingsJson(const AppSettingsJson& other);
    AppSettingsJson& operator=(const AppSettingsJson& other) = default;

    std::string appidIos;
    std::string statIos;
    std::string statIosChannel;
    std::string statAndroid;
    std::string statAndroidChannel;
    std::string bannerAdUnitId;
    std::string secondAdUnitId;
};
