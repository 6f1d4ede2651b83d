/*
 * Checks the key table from two sides. The first test walks the rows from KeyTable::begin() to
 * end(), collects each name, character and memory letter, and fails when one of them leads to two
 * keys. It also asks the tag, token and character lookups for the row being walked. The second
 * test pins single lookups by their expected tag, among them inputs that must find no row. The
 * last one sends command-line tokens through KeyToken::parse, whose steps carry names and tags
 * from the same set of keys.
 */
#include "desktop/KeyTable.h"
#include "desktop/KeyToken.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vocalino {
namespace {

// Splits one "|" list of the table.
std::vector<std::string> entries(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    // The loop has no end condition because the closing zero must first act as a separator: in
    // "back|del" the second entry is stored only when p reaches that zero.
    for (const char* p = list;; ++p) {
        if (*p == '|' || *p == 0) {
            // Empty pieces are dropped, so an empty list gives no entries and a key without names
            // in one host adds nothing to the maps.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    return out;
}

TEST(KeyTable, EveryKeyOnceAndNoNameOnTwoKeys) {
    std::set<int> tags;
    // One map per kind of name, since the same name may mean different things in different hosts:
    // "Escape" is the clear key in the terminal but no calculator key in the window.
    std::map<std::string, int> tokens, terminalKeys, windowKeys;
    std::map<char, int> characters, letters;
    for (const KeyBinding* k = KeyTable::begin(); k != KeyTable::end(); ++k) {
        EXPECT_TRUE(tags.insert(k->tag).second) << k->tag;
        // Compares pointers, so the lookup must return this very row and not merely one with equal
        // contents.
        EXPECT_EQ(KeyTable::byTag(k->tag), k);
        for (const auto& t : entries(k->tokens)) {
            EXPECT_TRUE(tokens.emplace(t, k->tag).second) << "token " << t;
            EXPECT_EQ(KeyTable::byToken(t), k) << t;
        }
        for (const auto& t : entries(k->terminalKeys))
            EXPECT_TRUE(terminalKeys.emplace(t, k->tag).second) << "terminal key " << t;
        for (const auto& t : entries(k->windowKeys))
            EXPECT_TRUE(windowKeys.emplace(t, k->tag).second) << "window key " << t;
        for (const char* c = k->characters; *c; ++c) {
            EXPECT_TRUE(characters.emplace(*c, k->tag).second) << "character " << *c;
            EXPECT_EQ(KeyTable::byCharacter(*c), k) << *c;
        }
        // Zero means the key has no memory letter. Without this check the rows lacking one would
        // collide with each other on zero.
        if (k->memoryLetter) {
            EXPECT_TRUE(letters.emplace(k->memoryLetter, k->tag).second);
        }
    }
    std::set<int> all;
    // Takes the tags from CalculaterTagSound to CalculaterTagMMinus as one unbroken run. A tag in
    // it without a row, or a row with a tag outside it, breaks the equality below, so a tag added
    // beyond either end needs these bounds moved.
    for (int t = CalculaterTagSound; t <= CalculaterTagMMinus; ++t) all.insert(t);
    EXPECT_EQ(tags, all);
    EXPECT_EQ(KeyTable::byTag(CalculaterTagNone), nullptr);
}

TEST(KeyTable, HostsNameTheKeysTheyDocument) {
    struct Case {
        const KeyBinding* found;
        int tag;  // 0: no key
        const char* what;
    };
    const Case cases[] = {
        {KeyTable::byToken("7"), CalculaterTagNum7, "token 7"},
        {KeyTable::byToken("speak"), CalculaterTagSound, "token speak"},
        {KeyTable::byToken("back"), CalculaterTagBack, "token back"},
        {KeyTable::byToken("del"), CalculaterTagBack, "token del"},
        {KeyTable::byToken("neg"), CalculaterTagNegative, "token neg"},
        {KeyTable::byToken("M-"), CalculaterTagMMinus, "token M-"},
        {KeyTable::byToken("c"), 0, "tokens are case-sensitive"},
        {KeyTable::byToken(""), 0, "empty token"},
        {KeyTable::byToken("back|del"), 0, "a whole list is no token"},
        {KeyTable::byCharacter('x'), CalculaterTagTimes, "x types times"},
        {KeyTable::byCharacter(','), CalculaterTagPoint, "comma types the point"},
        {KeyTable::byCharacter('c'), CalculaterTagClear, "c clears"},
        {KeyTable::byCharacter('q'), 0, "q is the terminal's quit"},
        {KeyTable::byCharacter(0), 0, "NUL"},
        {KeyTable::byCharacter(200), 0, "not ASCII"},
        {KeyTable::byTerminalKey("Enter"), CalculaterTagEqual, "terminal Enter"},
        {KeyTable::byTerminalKey("Escape"), CalculaterTagClear, "terminal Esc clears"},
        {KeyTable::byTerminalKey("Backspace"), CalculaterTagBack, "terminal Backspace"},
        {KeyTable::byWindowKey("Keypad Enter"), CalculaterTagEqual, "window keypad Enter"},
        {KeyTable::byWindowKey("Return"), CalculaterTagEqual, "window Return"},
        {KeyTable::byWindowKey("Delete"), CalculaterTagClear, "window Delete"},
        {KeyTable::byWindowKey("F9"), CalculaterTagNegative, "window F9"},
        {KeyTable::byWindowKey("Ctrl+P"), CalculaterTagMPlus, "window Ctrl+P"},
        {KeyTable::byWindowKey("Escape"), 0, "Esc is the window's back key"},
        {KeyTable::byWindowKey("Keypad"), 0, "part of a name"},
        {KeyTable::byMemoryLetter('r'), CalculaterTagMR, "m r"},
        {KeyTable::byMemoryLetter('-'), CalculaterTagMMinus, "m -"},
        {KeyTable::byMemoryLetter('x'), 0, "m x"},
    };
    for (const auto& c : cases) {
        // A null row is read as tag 0, so the cases that expect no key need no branch of their own
        // and nothing null is dereferenced.
        EXPECT_EQ(c.found ? c.found->tag : 0, c.tag) << c.what;
    }
    // "del" and "back" are entries of the same row, so the name is "back" whichever of them found
    // it.
    EXPECT_EQ(KeyTable::name(*KeyTable::byToken("del")), "back");
}

TEST(KeyToken, RunsWordsAndWaits) {
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(KeyToken::parse({"12+3=", "C", "del", "neg", "wait:0.5", "M+"}, &steps, &error))
        << error;
    std::vector<std::string> names;
    for (const auto& s : steps) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "+", "3", "=", "C", "back", "neg",
                                               "wait:0.5", "M+"}));
    // "12+3=" fills steps 0 to 4 and "C" is step 5, which puts "del" at 6 and the wait at 8.
    EXPECT_EQ(steps[6].tag, CalculaterTagBack);
    EXPECT_TRUE(steps[8].isWait());
    EXPECT_DOUBLE_EQ(steps[8].waitSeconds, 0.5);

    for (const char* bad : {"12C", "1x2", "wait:", "wait:-1", "wait:1e3", "Speak", ""}) {
        std::vector<KeyStep> kept = steps;
        EXPECT_FALSE(KeyToken::parse({"1", bad}, &kept, &error)) << bad;
        EXPECT_EQ(kept.size(), steps.size()) << "steps untouched after " << bad;
        EXPECT_NE(error.find("valid keys"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vocalino
