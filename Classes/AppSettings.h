#pragma once

#include "Classes/AppSettingsJson.h"

#include <string>

// The app's build settings, read once from "app_settings_json.txt" on first
// use. Any thread may make it, before the engine runs too (the Java side may
// ask for the analytics key first): it never edits the search paths. On the
// UI thread of a running engine the file is found along the search paths
// and "app_publish"; elsewhere in "app_publish" of the default resource
// root. After it the object is only read, and any thread may call
// getInstance and getJson.
class AppSettings {
public:
    static AppSettings* getInstance();

    // Reads the file again into a fresh record; false when it is missing,
    // not JSON, or not an object (the file fields then stay empty, the ad
    // unit identifiers are set all the same).
    bool init();
    AppSettingsJson getJson() const;
    std::string feekbackEmail();

private:
    AppSettings() = default;
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    AppSettingsJson json;
};
