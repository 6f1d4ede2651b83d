#pragma once

#include "Classes/AppSettingsJson.h"

#include <string>

// The app's build settings, read once from "app_settings_json.txt" on first
// use. The first getInstance edits the resource search paths, so it belongs
// on the UI thread: the host makes it at launch, before the Java side can
// ask from a thread of its own. After it the object is only read, and any
// thread may call getInstance and getJson.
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
