/*
 * Keeps settings in memory and saves them through a replaceable backend. Getters look keys up in
 * values_ through find; setters and deletions change values_ at once and also note the change in
 * changes_. A flush hands both maps to the backend and adopts the merged result it returns.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/base/InstanceSlot.h"
#include "engine/platform/MemorySettingsBackend.h"

namespace engine {
namespace {

InstanceSlot<SettingsStore> g_instance("SettingsStore");

}  // namespace

SettingsStore& SettingsStore::getInstance() { return g_instance.get(); }

void SettingsStore::setInstance(SettingsStore* instance) { g_instance.set(instance); }

SettingsStore::SettingsStore() : backend_(std::make_unique<MemorySettingsBackend>()) {}

// A null backend falls back to the in-memory one. Loading replaces values_ and changes_ is
// emptied, so edits not yet flushed are dropped, not carried over.
void SettingsStore::setBackend(std::unique_ptr<SettingsBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<MemorySettingsBackend>();
    values_ = backend_->load();
    changes_.clear();
}

// The pointer leads into values_, so it must not be kept across a deletion of the key, a flush or
// a change of backend.
const Value* SettingsStore::find(const char* key) const {
    if (!key) return nullptr;
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) const {
    const Value* v = find(key);
    return v && v->getType() == Value::Type::Bool ? v->asBool() : defaultValue;
}

void SettingsStore::setBoolForKey(const char* key, bool value) {
    if (key) set(key, Value(value));
}

int SettingsStore::getIntegerForKey(const char* key, int defaultValue) const {
    const Value* v = find(key);
    return v && v->getType() == Value::Type::Int ? v->asInt() : defaultValue;
}

void SettingsStore::setIntegerForKey(const char* key, int value) {
    if (key) set(key, Value(value));
}

std::string SettingsStore::getStringForKey(const char* key, const std::string& defaultValue) const {
    const Value* v = find(key);
    return v && v->getType() == Value::Type::String ? v->asString() : defaultValue;
}

void SettingsStore::setStringForKey(const char* key, const std::string& value) {
    if (key) set(key, Value(value));
}

bool SettingsStore::hasKey(const char* key) const { return find(key) != nullptr; }

void SettingsStore::deleteValueForKey(const char* key) {
    if (!key) return;
    values_.erase(key);
    // Noted even when the key is absent from values_.
    changes_[key] = std::nullopt;
}

void SettingsStore::set(const char* key, Value value) {
    // Copied first, because the next line moves the value away. One entry per key: setting 1, then
    // 2, leaves only 2 to save.
    changes_[key] = value;
    values_[key] = std::move(value);
}

bool SettingsStore::flush() {
    SettingsBackend::Values merged;
    // On failure both maps stay as they were, so a later flush offers the same changes again.
    if (!backend_->saveChanges(values_, changes_, &merged)) return false;
    // What another program stored meanwhile is now ours too.
    values_ = std::move(merged);
    changes_.clear();
    return true;
}

}  // namespace engine
