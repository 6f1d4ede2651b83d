#pragma once

#include <string>

#include "engine/platform/SettingsBackend.h"

namespace engine {

// The settings store in the browser's local storage: one JSON object under
// one key, written as the settings file is (same text, same members kept).
// Stored text that cannot be parsed is moved aside to "<key>.corrupt" with a
// warning and the store starts with defaults, as a corrupt file is treated.
// Each save re-reads the stored object and changes only the keys it was
// given, so two tabs of the page keep each other's changes.
class WebStorageSettingsBackend : public SettingsBackend {
public:
    explicit WebStorageSettingsBackend(std::string key = "vocalino.settings");
    Values load() override;
    bool save(const Values& values) override;
    const std::string& getKey() const { return key_; }

private:
    // False (warned) when the browser holds no usable storage.
    bool read(std::string* text, bool* present);
    std::string key_;
    bool unavailableWarned_ = false;
};

}  // namespace engine
