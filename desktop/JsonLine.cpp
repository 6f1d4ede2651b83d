/*
 * Builds one JSON object at a time by streaming members straight into a text buffer, with no
 * document tree in between. The constructor opens the object, the adders write a name and then its
 * value, and appendTo or str closes it. Once it is closed, clear must run before more members are
 * added.
 */
#include "desktop/JsonLine.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace vocalino {

struct JsonLine::Impl {
    rapidjson::StringBuffer buffer;
    // Declared after buffer because the writer keeps a pointer to it.
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
    bool finished = false;

    void key(const char* name) { writer.Key(name); }
    void string(const std::string& value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // Closes the object only once, so str may follow appendTo and give the same text.
    void finish() {
        if (finished) return;
        writer.EndObject();
        finished = true;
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
    return texts(name, values.data(), values.size());
}

JsonLine& JsonLine::texts(const char* name, const std::string* values, size_t count) {
    impl_->key(name);
    impl_->writer.StartArray();
    for (size_t i = 0; i < count; ++i) impl_->string(values[i]);
    impl_->writer.EndArray();
    return *this;
}

JsonLine& JsonLine::clear() {
    impl_->buffer.Clear();
    // Reset makes the writer forget the closed object; finished must also drop back to false, or
    // the next object would get no closing brace.
    impl_->writer.Reset(impl_->buffer);
    impl_->finished = false;
    impl_->writer.StartObject();
    return *this;
}

void JsonLine::appendTo(std::string& out) {
    impl_->finish();
    out.append(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

std::string JsonLine::str() {
    impl_->finish();
    return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

}  // namespace vocalino
