#pragma once

#include <string>

namespace engine {

// The application object: lifecycle hooks for the delegate, plus what the
// platform says about itself (platform and system language identifiers).
class Application {
public:
    // Platform identifiers as the helper library maps them.
    enum Platform {
        PlatformWindows = 0,
        PlatformLinux = 1,
        PlatformMacOS = 2,
        PlatformAndroid = 3,
        PlatformIphone = 4,
        PlatformIpad = 5,
        PlatformBlackBerry = 6,
    };
    // System language identifiers; a language outside the list is English.
    enum Language {
        LanguageEnglish = 0,
        LanguageChinese,
        LanguageFrench,
        LanguageItalian,
        LanguageGerman,
        LanguageSpanish,
        LanguageDutch,
        LanguageRussian,
        LanguageKorean,
        LanguageJapanese,
        LanguageHungarian,
        LanguagePortuguese,
        LanguageArabic,
        LanguageNorwegian,
        LanguagePolish,
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or nullptr before one is created. Platform and
    // language questions work without one (see the static functions).
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static int getTargetPlatform();
    // Overrides the reported platform (tests exercise the device checks).
    static void setTargetPlatformOverride(int platform);
    static void clearTargetPlatformOverride();

    static int getCurrentLanguage();
    // The language code the system environment names ("zh", "en", ...),
    // lower case, two letters; "en" when nothing is set.
    static std::string getCurrentLanguageCode();
    // Forces the system language, as "--system-language" and tests do; an
    // empty code restores the environment's.
    static void setSystemLanguageOverride(const std::string& code);

    // Maps a locale text such as "zh_CN.UTF-8", "pt-BR" or "C" to an identifier.
    static int languageFromLocale(const std::string& locale);
    static std::string languageCodeFromLocale(const std::string& locale);
};

}  // namespace engine
