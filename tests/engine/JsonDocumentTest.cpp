/*
 * Checks how JSON text is parsed and how string members of its top object are read back. The tests
 * parse into a `JsonDocument`, then ask for the error state, the kind of top value and members by
 * name, where a missing or non-string member gives the caller's default. The last test tries
 * nesting at and past `kMostJsonDepth`.
 */
#include "engine/platform/JsonDocument.h"
#include "engine/platform/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonDocument, ObjectMembersReadAsStringsOrDefault) {
    engine::JsonDocument doc;
    // The empty string counts as a string member, so `e` gives "" and not the default, while the
    // number and the null both give the default.
    ASSERT_TRUE(doc.parse(R"({"a": "x", "n": 5, "e": "", "u": "\u4e2d\u6587", "z": null})"));
    EXPECT_FALSE(doc.hasParseError());
    EXPECT_EQ(doc.getParseError(), "");
    EXPECT_TRUE(doc.isObject());
    EXPECT_FALSE(doc.isArray());
    EXPECT_TRUE(doc.hasStringMember("a"));
    EXPECT_TRUE(doc.hasStringMember("e"));
    EXPECT_FALSE(doc.hasStringMember("n"));
    EXPECT_FALSE(doc.hasStringMember("missing"));
    EXPECT_EQ(doc.getString("a"), "x");
    EXPECT_EQ(doc.getString("e", "d"), "");
    EXPECT_EQ(doc.getString("u"), "中文");
    EXPECT_EQ(doc.getString("n", "d"), "d");
    EXPECT_EQ(doc.getString("z", "d"), "d");
    EXPECT_EQ(doc.getString("missing", "d"), "d");
}

TEST(JsonDocument, StringWithNulKeepsItsLength) {
    engine::JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"a": "x\u0000y"})"));
    // The length 3 is passed because the bare literal would end at its NUL and the expected value
    // would be just "x".
    EXPECT_EQ(doc.getString("a"), std::string("x\0y", 3));
}

TEST(JsonDocument, BadTextsAreParseErrorsAndNotObjects) {
    // The explicit lengths carry the NUL into the text: the object takes 10 bytes, so 11 ends on
    // the NUL and 12 also takes the `{` after it.
    const std::string bad[] = {"", "not json", "{\"a\": }", "{\"a\": \"x\"} trailing",
                               std::string("{\"a\": \"x\"}\0{", 12),
                               // A NUL is refused even as the very last byte.
                               std::string("{\"a\": \"x\"}\0", 11)};
    for (const auto& text : bad) {
        engine::JsonDocument doc;
        EXPECT_FALSE(doc.parse(text)) << text;
        EXPECT_TRUE(doc.hasParseError()) << text;
        EXPECT_NE(doc.getParseError(), "") << text;
        EXPECT_FALSE(doc.isObject()) << text;
        // Some of these texts begin with a complete object; its member must not be readable once
        // the parse has failed.
        EXPECT_EQ(doc.getString("a", "d"), "d") << text;
    }
}

TEST(JsonDocument, OtherTopValuesParseButAreNotObjects) {
    engine::JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"(["appid_ios", "x"])"));
    EXPECT_TRUE(doc.isArray());
    EXPECT_FALSE(doc.isObject());
    EXPECT_FALSE(doc.hasStringMember("appid_ios"));
    ASSERT_TRUE(doc.parse("\"text\""));
    EXPECT_FALSE(doc.isObject());
    // A new parse replaces the old document.
    ASSERT_TRUE(doc.parse(R"({"k": "v"})"));
    EXPECT_EQ(doc.getString("k"), "v");
}

TEST(JsonDocument, NothingParsedIsAnError) {
    engine::JsonDocument doc;
    EXPECT_TRUE(doc.hasParseError());
    EXPECT_FALSE(doc.isObject());
    EXPECT_EQ(doc.getString("a", "d"), "d");
}

}  // namespace

// Nesting is bounded, and even 200,000 open brackets are an error, not a
// stack overflow.
TEST(JsonDocument, DeepNestingIsAParseError) {
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Objects and arrays share one depth count: an object around `kMostJsonDepth - 1` arrays uses
    // the last level allowed, and one more array goes over it.
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {nested(engine::kMostJsonDepth), true},
        {nested(engine::kMostJsonDepth + 1), false},
        {"{\"a\": " + nested(engine::kMostJsonDepth - 1) + "}", true},
        {"{\"a\": " + nested(engine::kMostJsonDepth) + "}", false},
        {std::string(200000, '['), false},
        {std::string(200000, '{'), false},
    };
    for (const auto& c : cases) {
        engine::JsonDocument doc;
        EXPECT_EQ(doc.parse(c.text), c.ok) << c.text.size();
        if (!c.ok) {
            EXPECT_NE(doc.getParseError(), "");
        }
    }
}
