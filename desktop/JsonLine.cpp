#include "desktop/JsonLine.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace vocalino {

struct JsonLine::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
    bool finished = false;

    void key(const char* name) { writer.Key(name); }
    void string(const std::string& value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
};

JsonLine::JsonLine() : impl_(std::make_unique<Impl>()) { impl_->writer.StartObject(); }

JsonLine::~JsonLine() = default;

JsonLine& JsonLine::text(const char* name, const std::string& value) {
    impl_->key(name);
    impl_->string(value);
    return *this;
}

JsonLine& JsonLine::number(const char* name, int value) {
    impl_->key(name);
    impl_->writer.Int(value);
    return *this;
}

JsonLine& JsonLine::flag(const char* name, bool value) {
    impl_->key(name);
    impl_->writer.Bool(value);
    return *this;
}

JsonLine& JsonLine::texts(const char* name, const std::vector<std::string>& values) {
    impl_->key(name);
    impl_->writer.StartArray();
    for (const std::string& v : values) impl_->string(v);
    impl_->writer.EndArray();
    return *this;
}

std::string JsonLine::str() {
    if (!impl_->finished) {
        impl_->writer.EndObject();
        impl_->finished = true;
    }
    return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

}  // namespace vocalino
