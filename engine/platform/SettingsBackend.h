#pragma once

#include <map>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Where the settings store keeps its values between runs.
class SettingsBackend {
public:
    using Values = std::map<std::string, Value>;
    virtual ~SettingsBackend() = default;
    // Never fails the caller: a store that cannot be read starts empty.
    virtual Values load() = 0;
    virtual bool save(const Values& values) = 0;
};

}  // namespace engine
