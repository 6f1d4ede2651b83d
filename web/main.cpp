// The page's entry points: main starts nothing (the page calls
// vocalino_web_start once its fonts are in), the others are the page's
// events and its frame pacing.
#include "web/WebHost.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <string>

#define VOCALINO_WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

VOCALINO_WEB_EXPORT int vocalino_web_start(int frameWidth, int frameHeight,
                                           const char* systemLanguage) {
    vocalino::WebHost::Options options;
    options.frameWidth = frameWidth;
    options.frameHeight = frameHeight;
    options.systemLanguage = systemLanguage ? systemLanguage : "";
    std::string error;
    if (!vocalino::WebHost::instance().start(options, &error)) {
        std::fprintf(stderr, "vocalino: %s\n", error.c_str());
        return 0;
    }
    return 1;
}

VOCALINO_WEB_EXPORT double vocalino_web_frame(double dt) {
    return vocalino::WebHost::instance().frame(dt);
}

VOCALINO_WEB_EXPORT void vocalino_web_touch(int phase, int id, float x, float y) {
    vocalino::WebHost::instance().touch(phase, id, x, y);
}

VOCALINO_WEB_EXPORT int vocalino_web_key(int down, const char* code, const char* name,
                                         int character, int repeat) {
    return vocalino::WebHost::instance().key(down != 0, code ? code : "", name ? name : "",
                                             character, repeat != 0)
               ? 1
               : 0;
}

VOCALINO_WEB_EXPORT const char* vocalino_web_display() {
    static std::string json;
    json = vocalino::WebHost::instance().displayJson();
    return json.c_str();
}

VOCALINO_WEB_EXPORT const char* vocalino_web_version() { return VOCALINO_VERSION; }

VOCALINO_WEB_EXPORT void vocalino_web_back() { vocalino::WebHost::instance().back(); }

// The page's copy event: the text for the clipboard ("" when there is no
// number to copy), or null when the app takes no copy now.
VOCALINO_WEB_EXPORT const char* vocalino_web_copy() {
    static std::string text;
    return vocalino::WebHost::instance().copy(&text) ? text.c_str() : nullptr;
}

// The page's paste event: 1 when the app took the text (typed or refused).
VOCALINO_WEB_EXPORT int vocalino_web_paste(const char* text) {
    return vocalino::WebHost::instance().paste(text ? text : "") ? 1 : 0;
}

VOCALINO_WEB_EXPORT void vocalino_web_background(int background) {
    vocalino::WebHost::instance().setBackground(background != 0);
}

VOCALINO_WEB_EXPORT void vocalino_web_resize(int frameWidth, int frameHeight) {
    vocalino::WebHost::instance().resize(frameWidth, frameHeight);
}

int main() {
    // Diagnostics to the console: warnings as warnings, the rest as log lines.
    engine::Log::setSink([](const std::string& line) {
        std::FILE* out =
            line.rfind("Warning", 0) == 0 || line.rfind("Assert", 0) == 0 ? stderr : stdout;
        std::fprintf(out, "%s\n", line.c_str());
    });
    return 0;
}
