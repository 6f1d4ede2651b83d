/*
 * Keeps the localized texts and the user's language in one shared object, and finds language
 * variants of resource files. The user and system versions of each lookup only choose the language
 * and pass on to getLocString or getLocResource. Texts live in memory and must be set again after
 * releaseShared, while the user language goes through the settings store.
 */
#include "KpCCUtility/KpCCResourceString.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <utility>

namespace {

const char kUserLanguageKey[] = "KP_CC_USER_DEFAULT_USER_LANGUAGE";
const char kFallbackLanguage[] = "en";

// UI thread only, as every user of the table.
KpCCResourceString* g_shared = nullptr;

}  // namespace

KpCCResourceString* KpCCResourceString::shared() {
    if (!g_shared) {
        g_shared = new KpCCResourceString();
        // A system language used as the default is not written back, so it is worked out afresh at
        // the next creation until setUserLang stores a choice.
        g_shared->userLang = engine::SettingsStore::getInstance().getStringForKey(
            kUserLanguageKey, g_shared->getSystemLang());
    }
    return g_shared;
}

// Pointers obtained from shared() earlier are invalid after this.
void KpCCResourceString::releaseShared() {
    delete g_shared;
    g_shared = nullptr;
}

void KpCCResourceString::resetLocStrings() { locStrings.clear(); }

void KpCCResourceString::setLocString(std::string key, std::string lang, std::string text) {
    locStrings[KpCCResourceStringKey(std::move(key), std::move(lang))] = std::move(text);
}

std::string KpCCResourceString::getLocString(std::string key, std::string lang) {
    if (lang.empty()) return key;
    // The key is copied, not moved, because the English lookup and the final return still need it.
    auto it = locStrings.find(KpCCResourceStringKey(key, lang));
    if (it != locStrings.end()) return it->second;
    it = locStrings.find(KpCCResourceStringKey(key, kFallbackLanguage));
    if (it != locStrings.end()) return it->second;
    return key;
}

void KpCCResourceString::setUserLang(std::string lang) {
    userLang = std::move(lang);
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey(kUserLanguageKey, userLang);
    store.flush();
}

std::string KpCCResourceString::getUserLang() { return userLang; }

std::string KpCCResourceString::getSystemLang() {
    return KpCCUtility::getLanguageName(KpCCUtility::getCurrentLanguage());
}

std::string KpCCResourceString::getUserLocString(std::string key) {
    return getLocString(std::move(key), userLang);
}

std::string KpCCResourceString::getSystemLocString(std::string key) {
    return getLocString(std::move(key), getSystemLang());
}

std::string KpCCResourceString::getLocResource(std::string file, std::string lang) {
    // The last dot counts: "about.v2.png" with "zh" gives "about.v2-zh.png", and "about" gives
    // "about-zh".
    const auto point = file.rfind('.');
    std::string candidate;
    if (point == std::string::npos) {
        candidate = file + "-" + lang;
    } else {
        candidate = file.substr(0, point) + "-" + lang + "." + file.substr(point + 1);
    }
    // A missing variant is the normal case, so the lookup stays silent.
    auto& files = engine::FileUtils::getInstance();
    // The caller's setting is saved and put back, so other lookups report missing files as before.
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    const std::string fullPath = files.fullPathForFilename(candidate);
    files.setPopupNotify(notify);
    // Returns the variant's name, not the full path found, so both outcomes have the same form as
    // the name passed in.
    if (!fullPath.empty() && files.isFileExist(fullPath)) return candidate;
    return file;
}

std::string KpCCResourceString::getUserLocResource(std::string file) {
    return getLocResource(std::move(file), userLang);
}

std::string KpCCResourceString::getSystemLocResource(std::string file) {
    return getLocResource(std::move(file), getSystemLang());
}
