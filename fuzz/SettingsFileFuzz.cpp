// Feeds arbitrary text to the settings loader as a settings file: it must
// refuse or accept without crashing however the text nests, and what it
// accepts must survive being written back and read again.
#include "engine/platform/FileSettingsBackend.h"
#include "fuzz/FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SettingsBackend::Values values;
    if (!engine::FileSettingsBackend::fromJson(text, &values)) {
        FUZZ_CHECK(values.empty());
        return 0;
    }
    engine::SettingsBackend::Values back;
    FUZZ_CHECK(
        engine::FileSettingsBackend::fromJson(engine::FileSettingsBackend::toJson(values), &back));
    FUZZ_CHECK(back.size() == values.size());
    for (const auto& kv : values) {
        auto it = back.find(kv.first);
        FUZZ_CHECK(it != back.end());
        FUZZ_CHECK(it->second.getType() == kv.second.getType());
        if (kv.second.getType() != engine::Value::Type::Double) {
            FUZZ_CHECK(it->second == kv.second);
        }
    }
    return 0;
}
