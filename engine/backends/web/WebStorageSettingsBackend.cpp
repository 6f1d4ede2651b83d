/*
 * Keeps the settings as JSON text under one key of the browser's storage. The conversion is left
 * to FileSettingsBackend, so both stores share one format. load gets its text through read and
 * returns empty values when there is no storage, no such key or no readable text.
 */
#include "engine/backends/web/WebStorageSettingsBackend.h"

#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileSettingsBackend.h"

extern "C" {
// web_backends.js. get: malloc'd text, or null with *state 0 (no such key)
// or -1 (no storage). set: false when the browser refuses (no storage, full).
char* vocalino_storage_get(const char* key, int* state);
int vocalino_storage_set(const char* key, const char* value);
}

namespace engine {

WebStorageSettingsBackend::WebStorageSettingsBackend(std::string key) : key_(std::move(key)) {}

// True with *present false means that storage works but the key was never written, which is no
// error and gives no warning. *text is changed only when the key is present.
bool WebStorageSettingsBackend::read(std::string* text, bool* present) {
    int state = 0;
    char* stored = vocalino_storage_get(key_.c_str(), &state);
    *present = stored != nullptr;
    if (stored) {
        *text = stored;
        // Freed only after *text has taken its own copy.
        std::free(stored);
        return true;
    }
    if (state < 0) {
        // Warns once per backend object, however often the settings are read.
        if (!unavailableWarned_) {
            Log::print(
                "Warning: the browser keeps no storage for this page; settings are kept "
                "until it is closed");
            unavailableWarned_ = true;
        }
        return false;
    }
    return true;
}

SettingsBackend::Values WebStorageSettingsBackend::load() {
    Values values;
    std::string text;
    bool present = false;
    if (!read(&text, &present) || !present) return values;
    if (FileSettingsBackend::fromJson(text, &values)) return values;
    // Drops whatever the failed parse left behind, so the caller never gets half-read settings.
    values.clear();
    // With the key "vocalino.settings" the text goes to "vocalino.settings.corrupt".
    const std::string aside = key_ + ".corrupt";
    if (vocalino_storage_set(aside.c_str(), text.c_str())) {
        Log::print(
            "Warning: stored settings %s could not be read; moved them to %s and started "
            "with defaults",
            key_.c_str(), aside.c_str());
    } else {
        Log::print(
            "Warning: stored settings %s could not be read, nor moved aside; started with "
            "defaults",
            key_.c_str());
    }
    // The unreadable text is kept aside; the key itself starts afresh.
    vocalino_storage_set(key_.c_str(), "{}");
    return values;
}

bool WebStorageSettingsBackend::save(const Values& values) {
    if (!vocalino_storage_set(key_.c_str(), FileSettingsBackend::toJson(values).c_str())) {
        Log::print("Warning: cannot store settings %s: the browser refused", key_.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
