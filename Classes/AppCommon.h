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

    // The banner operations (adRequest, adStop) join this class with the
    // Java bridge and the ad helper.

  private:
    AppCommon() = default;
    AppCommon(const AppCommon&) = delete;
    AppCommon& operator=(const AppCommon&) = delete;

    std::vector<std::string> searchPaths;
};
