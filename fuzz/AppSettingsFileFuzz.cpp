// Feeds arbitrary text to the reader of the application settings file
// ("app_settings_json.txt"): it must refuse or accept without crashing
// however the text nests, say why it refused, and read members only from
// what it accepted.
#include "engine/platform/JsonDocument.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::JsonDocument doc;
    const bool ok = doc.parse(text);
    FUZZ_CHECK(ok != doc.hasParseError());
    FUZZ_CHECK(ok == doc.getParseError().empty());
    for (const char* name :
         {"appid_ios", "stat_ios", "stat_ios_channel", "stat_android", "stat_android_channel"}) {
        const std::string value = doc.getString(name, "\x01");
        FUZZ_CHECK(doc.hasStringMember(name) || value == "\x01");
        FUZZ_CHECK(!doc.hasStringMember(name) || doc.isObject());
    }
    return 0;
}
