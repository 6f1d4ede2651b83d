/*
 * Checks the table that ties each calculator key to the names and characters by which hosts reach
 * it. The first test walks the whole table, looks its tags, tokens and characters up again, and
 * fails on a name given twice within its kind. The second pins chosen lookups, hits as well as
 * misses, for script, terminal and window. The third covers characterAt(), on which the first
 * relies to prove that a character entry is a single character.
 */
#include "Classes/KeyTable.h"
#include "desktop/KeyToken.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Splits one "|" list of the table.
std::vector<std::string> entries(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    // The loop has no end condition because the terminating zero closes an entry just as a bar
    // does: "back|del" pushes back at the bar and del at the zero, and only then breaks. Empty
    // entries are skipped, so an empty list gives an empty vector. The list itself must not be
    // null.
    for (const char* p = list;; ++p) {
        if (*p == '|' || *p == 0) {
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
    // emplace() refuses a key that is already present, so its second member turns false both when
    // two calculator keys share a name and when one key lists it twice. Each kind of name has its
    // own map, as a name has to be unique only within its kind.
    std::map<std::string, int> tokens, terminalKeys, windowKeys, characters;
    std::map<char, int> letters;
    for (const KeyBinding* k = KeyTable::begin(); k != KeyTable::end(); ++k) {
        EXPECT_TRUE(tags.insert(k->tag).second) << k->tag;
        // Compares addresses: the lookup has to return the table's own entry, not merely an equal
        // one.
        EXPECT_EQ(KeyTable::byTag(k->tag), k);
        for (const auto& t : entries(k->tokens)) {
            EXPECT_TRUE(tokens.emplace(t, k->tag).second) << "token " << t;
            EXPECT_EQ(KeyTable::byToken(t), k) << t;
        }
        for (const auto& t : entries(k->terminalKeys))
            EXPECT_TRUE(terminalKeys.emplace(t, k->tag).second) << "terminal key " << t;
        for (const auto& t : entries(k->windowKeys))
            EXPECT_TRUE(windowKeys.emplace(t, k->tag).second) << "window key " << t;
        // A character types one key, whoever types it.
        for (const char* list : {k->signs, k->typed, k->letters}) {
            for (const auto& c : entries(list)) {
                EXPECT_TRUE(characters.emplace(c, k->tag).second) << "character " << c;
                EXPECT_EQ(KeyTable::characterAt(c, 0), c) << "one character: " << c;
                // Looked up as terminal typing because that takes the characters of all three
                // lists. The next test shows the window refusing the letter c and a script
                // refusing the comma.
                EXPECT_EQ(KeyTable::byCharacter(c, KeyTable::Typing::Terminal), k) << c;
            }
        }
        // Zero means that the key has no memory letter. Without this check, keys lacking one would
        // collide on the same zero in letters.
        if (k->memoryLetter) {
            EXPECT_TRUE(letters.emplace(k->memoryLetter, k->tag).second);
        }
    }
    // The tags from CalculaterTagSound to CalculaterTagMMinus have to match the table exactly, so
    // a tag added within that range fails here until it gets a binding.
    std::set<int> all;
    for (int t = CalculaterTagSound; t <= CalculaterTagMMinus; ++t) all.insert(t);
    EXPECT_EQ(tags, all);
    EXPECT_EQ(KeyTable::byTag(CalculaterTagNone), nullptr);
}

TEST(KeyTable, HostsNameTheKeysTheyDocument) {
    struct Case {
        // Null when the lookup finds nothing; the loop turns that into 0 so that it can be
        // compared with tag.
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
        {KeyTable::byCharacter("x", KeyTable::Typing::Script), CalculaterTagTimes, "x is times"},
        {KeyTable::byCharacter("X", KeyTable::Typing::Window), CalculaterTagTimes, "X is times"},
        {KeyTable::byCharacter("\u00D7", KeyTable::Typing::Script), CalculaterTagTimes,
         "times sign"},
        {KeyTable::byCharacter(":", KeyTable::Typing::Window), CalculaterTagDivide, ": divides"},
        {KeyTable::byCharacter("\u00F7", KeyTable::Typing::Terminal), CalculaterTagDivide,
         "division sign"},
        {KeyTable::byCharacter(",", KeyTable::Typing::Window), CalculaterTagPoint,
         "comma types the point"},
        {KeyTable::byCharacter(",", KeyTable::Typing::Script), 0,
         "a script's comma is no point (1,234 is a grouped number)"},
        {KeyTable::byCharacter("c", KeyTable::Typing::Terminal), CalculaterTagClear, "c clears"},
        {KeyTable::byCharacter("c", KeyTable::Typing::Window), 0,
         "letter keys are the terminal's only"},
        {KeyTable::byCharacter("C", KeyTable::Typing::Script), 0, "C is a word, not in a run"},
        {KeyTable::byCharacter("q", KeyTable::Typing::Terminal), 0, "q is the terminal's quit"},
        {KeyTable::byCharacter("", KeyTable::Typing::Terminal), 0, "nothing typed"},
        {KeyTable::byCharacter("\xC3", KeyTable::Typing::Terminal), 0, "half a character"},
        {KeyTable::byCharacter("x|X", KeyTable::Typing::Script), 0, "a whole list"},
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
        EXPECT_EQ(c.found ? c.found->tag : 0, c.tag) << c.what;
    }
    // A key reached by another of its tokens still goes by one name: "del" leads to the binding
    // that is called "back".
    EXPECT_EQ(KeyTable::name(*KeyTable::byToken("del")), "back");
}

// A lead byte without its continuation comes back alone and does not swallow the 3 after it;
// byCharacter() then finds no key for it, as the test above shows. That literal is written in two
// pieces because a hex escape takes in every hex digit that follows.
TEST(KeyTable, CharacterAtSplitsUtf8) {
    const struct {
        const char* text;
        // Counted in bytes, not characters. The times sign takes two bytes in UTF-8, so the 3
        // behind it starts at 3, and 4 is the end of the text, where the result is empty.
        size_t at;
        const char* character;
    } cases[] = {
        {"2\u00D73", 0, "2"},
        {"2\u00D73", 1, "\u00D7"},
        {"2\u00D73", 3, "3"},
        {"2\u00D73", 4, ""},
        {"\xC3", 0, "\xC3"},
        {"\xC3"
         "3",
         0, "\xC3"},
        {"\u4E00", 0, "\u4E00"},
        {"\U0001F600", 0, "\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyTable::characterAt(c.text, c.at), c.character) << c.text << " at " << c.at;
    }
}

}  // namespace
