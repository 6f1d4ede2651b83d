/*
 * Checks that a value answers only for the type it was built with, giving false, 0, 0.0 or empty
 * text to the other getters, and that equality compares type before contents.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

TEST(Value, KeepsItsTypeAndAnswersNeutrallyForOthers) {
    struct Case {
        Value value;
        Value::Type type;
        bool b;
        int i;
        double d;
        std::string s;
    };
    // No getter converts: Value(true) still gives 0 from asInt, and Value(-3) gives false from
    // asBool and 0.0 from asDouble.
    for (const Case& c : {
             Case{Value(), Value::Type::None, false, 0, 0.0, ""},
             Case{Value(true), Value::Type::Bool, true, 0, 0.0, ""},
             Case{Value(false), Value::Type::Bool, false, 0, 0.0, ""},
             Case{Value(-3), Value::Type::Int, false, -3, 0.0, ""},
             Case{Value(2.5), Value::Type::Double, false, 0, 2.5, ""},
             Case{Value("zh"), Value::Type::String, false, 0, 0.0, "zh"},
             Case{Value(std::string("x")), Value::Type::String, false, 0, 0.0, "x"},
             Case{Value(static_cast<const char*>(nullptr)), Value::Type::String, false, 0, 0.0, ""},
         }) {
        EXPECT_EQ(c.value.getType(), c.type);
        // A null const char* makes an empty String, not None, so isNull is false for it.
        EXPECT_EQ(c.value.isNull(), c.type == Value::Type::None);
        EXPECT_EQ(c.value.asBool(), c.b);
        EXPECT_EQ(c.value.asInt(), c.i);
        EXPECT_EQ(c.value.asDouble(), c.d);
        EXPECT_EQ(c.value.asString(), c.s);
    }
}

TEST(Value, EqualOnlyWithTheSameTypeAndContents) {
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_FALSE(Value(1) == Value(2));
    EXPECT_FALSE(Value(1) == Value(true));
    // A zero or false that was set stays distinct from no value at all.
    EXPECT_FALSE(Value(0) == Value());
    EXPECT_FALSE(Value(false) == Value());
    EXPECT_FALSE(Value("1") == Value(1));
    EXPECT_EQ(Value("a"), Value(std::string("a")));
}

}  // namespace
