#pragma once

#include "engine/platform/SettingsBackend.h"

namespace engine {

// Keeps settings for the life of the process only.
class MemorySettingsBackend : public SettingsBackend {
public:
    Values load() override { return saved_; }
    bool save(const Values& values) override {
        saved_ = values;
        ++saveCount_;
        return true;
    }
    int getSaveCount() const { return saveCount_; }

private:
    Values saved_;
    int saveCount_ = 0;
};

}  // namespace engine
