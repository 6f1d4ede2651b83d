#pragma once

#include "engine/java/JavaLocalRef.h"

namespace engine {

// One argument of a static Java call: a boolean, an int, a float or an
// object (a string or an array the bridge made). The constructors are
// implicit so a call reads like its Java signature: call({x, y, text}).
class JavaValue {
public:
    enum class Type { Boolean, Int, Float, Object };

    JavaValue(bool b) : type_(Type::Boolean), b_(b) {}  // NOLINT
    JavaValue(int i) : type_(Type::Int), i_(i) {}       // NOLINT
    JavaValue(float f) : type_(Type::Float), f_(f) {}   // NOLINT
    JavaValue(const JavaLocalRef& ref)                  // NOLINT
        : type_(Type::Object), object_(ref.get()), maker_(ref.getDeleter()) {}

    Type getType() const { return type_; }
    bool asBoolean() const { return b_; }
    int asInt() const { return i_; }
    float asFloat() const { return f_; }
    // The raw reference, valid while the JavaLocalRef it came from lives.
    void* asObject() const { return object_; }
    // Which Java side made the object (nullptr for a null reference).
    JavaLocalRef::Deleter getMaker() const { return maker_; }

private:
    Type type_;
    bool b_ = false;
    int i_ = 0;
    float f_ = 0.0f;
    void* object_ = nullptr;
    JavaLocalRef::Deleter maker_ = nullptr;
};

}  // namespace engine
