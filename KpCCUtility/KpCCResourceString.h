#pragma once

#include "KpCCUtility/KpCCResourceStringKey.h"

#include <map>
#include <string>

// The localized string table, (key, language) to text, and the user's
// language. Lookups fall back to English, then to the key itself.
class KpCCResourceString {
public:
    // Created on first use with an empty table; the user language comes from
    // the settings store, the system language when none is stored.
    static KpCCResourceString* shared();
    // Destroys the store; the next shared() starts afresh.
    static void releaseShared();

    void resetLocStrings();
    void setLocString(std::string key, std::string lang, std::string text);
    std::string getLocString(std::string key, std::string lang);

    // Stores the code under "KP_CC_USER_DEFAULT_USER_LANGUAGE" and flushes.
    void setUserLang(std::string lang);
    std::string getUserLang();
    std::string getSystemLang();
    std::string getUserLocString(std::string key);
    std::string getSystemLocString(std::string key);

    // The language variant of a resource file ("about.png" -> "about-zh.png")
    // when the search paths hold it, else the name as given.
    std::string getLocResource(std::string file, std::string lang);
    std::string getUserLocResource(std::string file);
    std::string getSystemLocResource(std::string file);

private:
    KpCCResourceString() = default;
    KpCCResourceString(const KpCCResourceString&) = delete;
    KpCCResourceString& operator=(const KpCCResourceString&) = delete;

    std::string userLang;
    std::map<KpCCResourceStringKey, std::string> locStrings;
};
