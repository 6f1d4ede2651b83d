/*
 * Wraps a rapidjson document so that its users need not include the parser. A parse through
 * parseJson records its outcome in Impl, and every query checks that record before touching the
 * document. Until the first parse, and after a failed one, queries behave as if there were no
 * members.
 */
#include "engine/platform/JsonDocument.h"

#include "engine/platform/JsonParse.h"

#include <rapidjson/document.h>

namespace engine {

struct JsonDocument::Impl {
    rapidjson::Document doc;
    bool parsed = false;
    std::string error;

    bool failed() const { return !parsed || !error.empty(); }

    const rapidjson::Value* stringMember(const std::string& name) const {
        if (failed() || !doc.IsObject()) return nullptr;
        // The key refers to the name's bytes without copying them and carries their length, so it
        // is good only for this lookup.
        rapidjson::Value key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsString()) return nullptr;
        return &it->value;
    }
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}

JsonDocument::~JsonDocument() = default;

bool JsonDocument::parse(const std::string& text) {
    impl_->parsed = true;
    impl_->error.clear();
    if (!parseJson(text.data(), text.size(), &impl_->doc, &impl_->error) && impl_->error.empty()) {
        // failed() judges by the error text, so a failure must never leave it empty.
        impl_->error = "not JSON";
    }
    return !impl_->failed();
}

bool JsonDocument::hasParseError() const { return impl_->failed(); }

std::string JsonDocument::getParseError() const {
    if (!impl_->parsed) return "nothing parsed";
    return impl_->error;
}

bool JsonDocument::isObject() const { return !hasParseError() && impl_->doc.IsObject(); }

bool JsonDocument::isArray() const { return !hasParseError() && impl_->doc.IsArray(); }

bool JsonDocument::hasStringMember(const std::string& name) const {
    return impl_->stringMember(name) != nullptr;
}

std::string JsonDocument::getString(const std::string& name,
                                    const std::string& defaultValue) const {
    const rapidjson::Value* v = impl_->stringMember(name);
    if (!v) return defaultValue;
    // The explicit length keeps text after an embedded NUL.
    return std::string(v->GetString(), v->GetStringLength());
}

}  // namespace engine
