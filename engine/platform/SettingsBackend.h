#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Where the settings store keeps its values between runs.
class SettingsBackend {
public:
    using Values = std::map<std::string, Value>;
    // What a store set (a value) or deleted (none) since it last saved.
    using Changes = std::map<std::string, std::optional<Value>>;
    virtual ~SettingsBackend() = default;
    // Never fails the caller: a store that cannot be read starts empty.
    virtual Values load() = 0;
    virtual bool save(const Values& values) = 0;
    // Saves only what changed, over what is stored now, so that another
    // program's changes since load survive; *merged gets the stored result.
    // `current` is the caller's whole view, for when nothing is stored.
    virtual bool saveChanges(const Values& current, const Changes& changes, Values* merged) {
        (void)current;
        Values stored = load();
        for (const auto& change : changes) {
            if (change.second) {
                stored[change.first] = *change.second;
            } else {
                stored.erase(change.first);
            }
        }
        if (!save(stored)) return false;
        *merged = std::move(stored);
        return true;
    }
};

}  // namespace engine
