#pragma once

#include <string>
#include <vector>

// The app's own initialisation before the first screen: the string table,
// the design resolution and the resource search paths. Keeps the common
// search path list that the screens build on.
class AppCommon {
public:
    static AppCommon* getInstance();

    // Always true.
    bool appInit();
    void appUninit();

    // The list appInit installed, without the resolution folder in front.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }

    // The banner: the largest standard size that fits, centred at the top
    // of the frame, for the platform's ad unit; and its removal.
    void adRequest();
    void adStop();

private:
    AppCommon() = default;
    AppCommon(const AppCommon&) = delete;
    AppCommon& operator=(const AppCommon&) = delete;

    std::vector<std::string> searchPaths;
};
