/*
 * Checks both directions of the clipboard: the text copied from what the calculator shows, and the
 * key tags a pasted text turns into. Each test walks a table, and every row starts from fresh
 * values.
 */
#include "desktop/ClipboardText.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocalino {
namespace {

// The line matters only when it reports ERROR or OVERFLOW: then the copy is empty although the
// number still shows "1e+100". Otherwise the number is copied with its commas removed.
TEST(ClipboardText, CopiesTheShownNumberWithoutGroupSeparators) {
    const struct {
        const char* number;
        const char* line;
        const char* copied;
    } cases[] = {
        {"1,234,567.5", " ", "1234567.5"},
        {"-12,345", "+", "-12345"},
        {"0.3333333333", "/ 3", "0.3333333333"},
        {"1e+16", "* 99,999,999", "1e+16"},
        {"0", "ERROR", ""},  // no result to copy
        {"1e+100", "OVERFLOW", ""},
    };
    for (const auto& c : cases) {
        HostControl::Display display;
        display.number = c.number;
        display.line = c.line;
        EXPECT_EQ(ClipboardText::copied(display), c.copied) << c.number << " " << c.line;
    }
}

TEST(ClipboardText, PastedNumbersBecomeKeysAndAnythingElseIsRefused) {
    const int neg = CalculaterTagNegative, point = CalculaterTagPoint;
    // Relies on the digit tags being consecutive from CalculaterTagNum0, so digit(5) is five tags
    // further on.
    auto digit = [](int d) { return CalculaterTagNum0 + d; };
    const struct {
        const char* text;
        bool taken;
        std::vector<int> keys;
    } cases[] = {
        {"1234567.5",
         true,
         {digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), point, digit(5)}},
        {" -12.5\n", true, {neg, digit(1), digit(2), point, digit(5)}},
        {"\t.5\r\n", true, {point, digit(5)}},
        {"7.", true, {digit(7), point}},
        {"-0", true, {neg, digit(0)}},
        {"", false, {}},
        {"   ", false, {}},
        {"-", false, {}},
        {".", false, {}},
        {"1.2.3", false, {}},
        {"--5", false, {}},
        {"5-", false, {}},
        {"+5", false, {}},
        {"1,234", false, {}},  // a separator is not a key the paste types
        {"1 234", false, {}},
        {"1e5", false, {}},
        {"12abc", false, {}},
        {"\xEF\xBC\x91", false, {}},  // a full-width digit
    };
    for (const auto& c : cases) {
        // The 42 put in beforehand shows what happens to the output: an accepted paste must
        // replace it and not append to it, and a refused one must leave it there.
        std::vector<int> keys = {42};
        EXPECT_EQ(ClipboardText::keysFor(c.text, &keys), c.taken) << "\"" << c.text << "\"";
        if (c.taken) {
            EXPECT_EQ(keys, c.keys) << c.text;
        } else {
            EXPECT_EQ(keys, std::vector<int>{42}) << "untouched on refusal: " << c.text;
        }
    }
}

}  // namespace
}  // namespace vocalino
