/*
 * Keeps a type tag beside one field per type, and each getter answers only for its own tag.
 * Nothing is converted: an Int 1 read with asDouble() gives 0.0.
 */
#pragma once

#include <string>

namespace engine {

// A small tagged value: the optional object of a notification and the
// values of the settings store.
class Value {
public:
    enum class Type { None, Bool, Int, Double, String };

    Value() = default;
    explicit Value(bool b) : type_(Type::Bool), b_(b) {}
    explicit Value(int i) : type_(Type::Int), i_(i) {}
    explicit Value(double d) : type_(Type::Double), d_(d) {}
    explicit Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
    // Without this overload a string literal would turn into a bool. A null pointer becomes an
    // empty String, not None.
    explicit Value(const char* s) : type_(Type::String), s_(s ? s : "") {}

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    bool asBool() const { return type_ == Type::Bool ? b_ : false; }
    int asInt() const { return type_ == Type::Int ? i_ : 0; }
    double asDouble() const { return type_ == Type::Double ? d_ : 0.0; }
    const std::string& asString() const { return s_; }

    bool operator==(const Value& o) const {
        // Comparing every field works because the constructors leave the unused ones at their
        // defaults.
        return type_ == o.type_ && b_ == o.b_ && i_ == o.i_ && d_ == o.d_ && s_ == o.s_;
    }

private:
    Type type_ = Type::None;
    bool b_ = false;
    int i_ = 0;
    double d_ = 0.0;
    std::string s_;
};

}  // namespace engine
