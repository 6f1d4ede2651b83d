#pragma once

#include <memory>
#include <string>

#include "engine/platform/SettingsBackend.h"

namespace engine {

// Persistent user settings by key. Values live in memory; flush hands what
// changed since the last flush to the backend, which merges it with what is
// stored, so two programs sharing a store undo none of each other's changes. A value stored with
// another type reads as the default.
class SettingsStore {
public:
    // The live engine context's.
    static SettingsStore& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(SettingsStore* instance);

    // In memory until a backend is set.
    SettingsStore();

    // Replaces the backend and loads what it holds (in-memory by default).
    void setBackend(std::unique_ptr<SettingsBackend> backend);
    SettingsBackend* getBackend() const { return backend_.get(); }

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    void setBoolForKey(const char* key, bool value);
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    void setIntegerForKey(const char* key, int value);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key) const;
    void deleteValueForKey(const char* key);
    bool flush();

private:
    const Value* find(const char* key) const;
    void set(const char* key, Value value);

    std::unique_ptr<SettingsBackend> backend_;
    SettingsBackend::Values values_;
    SettingsBackend::Changes changes_;
};

}  // namespace engine
