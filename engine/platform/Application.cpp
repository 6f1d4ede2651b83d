/*
 * Keeps track of the current application object and answers which platform and system language the
 * program runs under. The state sits in file-level variables, not in the object, so the static
 * queries need no instance. A language query starts from the override if one is set, otherwise
 * from the environment's locale text, cuts that down to a lower-case code and, for the numeric
 * identifier, looks the code up in a table.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

Application* g_instance = nullptr;
bool g_platformOverridden = false;
int g_platformOverride = Application::PlatformLinux;
std::string g_languageOverride;

// The first of these that is set and non-empty names the language, as the C
// library's message lookup orders them.
std::string environmentLocale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // LANGUAGE may list several, separated by ':'; the first one named
        // counts (the C library passes over empty entries too).
        std::string list(v);
        size_t start = 0;
        // An empty entry moves the start past its colon: ":de:en" skips the first and gives "de".
        // A list of nothing but colons runs out here, and the next variable is tried.
        while (start <= list.size()) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos) colon = list.size();
            if (colon > start) return list.substr(start, colon - start);
            start = colon + 1;
        }
    }
    return std::string();
}

}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    // A newer application may have taken the pointer over; destroying an older one must not clear
    // it.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

int Application::getTargetPlatform() {
    return g_platformOverridden ? g_platformOverride : PlatformLinux;
}

void Application::setTargetPlatformOverride(int platform) {
    // A separate flag is needed because 0 is a real platform (PlatformWindows) and cannot mean "no
    // override".
    g_platformOverridden = true;
    g_platformOverride = platform;
}

void Application::clearTargetPlatformOverride() { g_platformOverridden = false; }

std::string Application::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    // Stops at the first non-letter, so "zh_CN.UTF-8" gives "zh" and "pt-BR" gives "pt".
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language.
    if (code.size() < 2 || code == "posix") return "en";
    return code;
}

int Application::languageFromLocale(const std::string& locale) {
    static const std::map<std::string, int> codes = {
        {"en", LanguageEnglish},   {"zh", LanguageChinese},   {"fr", LanguageFrench},
        {"it", LanguageItalian},   {"de", LanguageGerman},    {"es", LanguageSpanish},
        {"nl", LanguageDutch},     {"ru", LanguageRussian},   {"ko", LanguageKorean},
        {"ja", LanguageJapanese},  {"hu", LanguageHungarian}, {"pt", LanguagePortuguese},
        {"ar", LanguageArabic},    {"nb", LanguageNorwegian}, {"no", LanguageNorwegian},
        {"nn", LanguageNorwegian}, {"pl", LanguagePolish},
    };
    auto it = codes.find(languageCodeFromLocale(locale));
    // A code missing from the table, such as "sv", becomes English here, though
    // languageCodeFromLocale still returns "sv".
    return it == codes.end() ? LanguageEnglish : it->second;
}

std::string Application::getCurrentLanguageCode() {
    if (!g_languageOverride.empty()) return languageCodeFromLocale(g_languageOverride);
    return languageCodeFromLocale(environmentLocale());
}

int Application::getCurrentLanguage() {
    if (!g_languageOverride.empty()) return languageFromLocale(g_languageOverride);
    return languageFromLocale(environmentLocale());
}

void Application::setSystemLanguageOverride(const std::string& code) { g_languageOverride = code; }

}  // namespace engine
