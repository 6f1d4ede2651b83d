#include "engine/platform/JsonDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

namespace engine {

struct JsonDocument::Impl {
    rapidjson::Document doc;
    bool parsed = false;
    // The parser takes a NUL byte for the end of the text; what follows one
    // would be silently dropped, so such a text is refused here.
    size_t strayNulOffset = 0;
    bool strayNul = false;

    bool failed() const { return !parsed || strayNul || doc.HasParseError(); }

    const rapidjson::Value* stringMember(const std::string& name) const {
        if (failed() || !doc.IsObject()) return nullptr;
        rapidjson::Value key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsString()) return nullptr;
        return &it->value;
    }
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}

JsonDocument::~JsonDocument() = default;

bool JsonDocument::parse(const std::string& text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
    impl_->doc.ParseStream(in);
    impl_->parsed = true;
    impl_->strayNul = !impl_->doc.HasParseError() && in.Tell() < text.size();
    impl_->strayNulOffset = impl_->strayNul ? in.Tell() : 0;
    return !impl_->failed();
}

bool JsonDocument::hasParseError() const { return impl_->failed(); }

std::string JsonDocument::getParseError() const {
    if (!impl_->parsed) return "nothing parsed";
    if (impl_->strayNul) {
        return "NUL byte after the root value (offset " + std::to_string(impl_->strayNulOffset) +
               ")";
    }
    if (!impl_->doc.HasParseError()) return std::string();
    return std::string(rapidjson::GetParseError_En(impl_->doc.GetParseError())) + " (offset " +
           std::to_string(impl_->doc.GetErrorOffset()) + ")";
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
    return std::string(v->GetString(), v->GetStringLength());
}

}  // namespace engine
