/*
 * Checks how number text becomes a list of clip names in English and Chinese. Fixed tables go
 * through checkTable, and two tests call the single-group methods with their flags. A property
 * test then feeds random numbers to both readings, and decodeEnglish and decodeChinese turn the
 * clips back into a Heard value that must equal what the generator expected. The decoders work out
 * for themselves where a joining word or linking zero belongs, and a last test shows that they
 * reject malformed lists and accept good ones.
 */
#include "KpCCHelper/KpCCSoundNumber.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Clip lists are written as in the reading tables: names without ".wav",
// separated by " · ".
std::vector<std::string> clips(const std::string& written) {
    std::vector<std::string> names;
    // A space, U+00B7 as the UTF-8 bytes C2 B7, and a space: four bytes in all. The dots typed in
    // the tables match only while this source is stored and compiled as UTF-8.
    const std::string separator = " \xC2\xB7 ";
    std::string::size_type start = 0;
    // The <= makes an empty string give one name, ".wav", not an empty list. When no separator is
    // left, end becomes the size, so start lands four past it and the loop ends.
    while (start <= written.size()) {
        std::string::size_type end = written.find(separator, start);
        if (end == std::string::npos) end = written.size();
        names.push_back(written.substr(start, end - start) + ".wav");
        start = end + separator.size();
    }
    return names;
}

std::string written(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += " \xC2\xB7 ";
        // A name of four characters or fewer is copied whole, which keeps the subtraction from
        // wrapping below zero. On longer names the last four characters are cut without being
        // compared with ".wav".
        out += n.size() > 4 ? n.substr(0, n.size() - 4) : n;
    }
    return out;
}

// clipList is in the form that clips() parses. Both members are bare pointers, so a string they
// point into, such as nines12, must outlive the table.
struct ReadingCase {
    const char* text;
    const char* clipList;  // nullptr: refused
};

class KpCCSoundNumberReadingTest : public ::testing::Test {
protected:
    // The player preloads its clips when first created.
    static void SetUpTestSuite() {
        // Runs before this suite's first fixture object is built, so the paths are in place when
        // the voice member below calls shared().
        engine::FileUtils::getInstance().setSearchPaths(
            {"class/home/sound/sound_number/en", "class/home/sound/sound_number/zh"});
    }

    KpCCSoundNumber* voice = KpCCSoundNumber::shared();

    // Reads every case and compares; a refusal must leave the list as it was.
    void checkTable(const std::vector<ReadingCase>& table, bool english) {
        for (const auto& c : table) {
            SCOPED_TRACE(std::string("text ") + c.text);
            // The marker entry serves both outcomes: after a refusal it must still be there, and
            // after an accepted reading it must be gone, since the whole list is compared.
            std::vector<std::string> names = {"untouched.wav"};
            const bool ok = english ? voice->numberToFilenameArrayInEnglish(c.text, names)
                                    : voice->numberToFilenameArrayInChinese(c.text, names);
            if (c.clipList == nullptr) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(names, std::vector<std::string>{"untouched.wav"});
            } else {
                EXPECT_TRUE(ok);
                // The expected text goes through clips and back through written, so both sides
                // have one form and a failure prints as a readable list.
                EXPECT_EQ(written(names), written(clips(c.clipList)));
            }
        }
    }
};

// 999 as said inside a three-digit group; the twelve-nines case repeats it with scale words
// between.
const std::string kEnNines = "en_number_9 · en_number_100 · en_number_90 · en_number_9";
// 9999 as said inside a four-digit section, the Chinese counterpart of kEnNines.
const std::string kZhNines =
    "zh_number_9 · zh_number_1k · zh_number_9 · zh_number_100 · zh_number_9 · zh_number_10 · "
    "zh_number_9";

TEST_F(KpCCSoundNumberReadingTest, EnglishReadingsOfTheTable) {
    // Four groups of three, parted by the 1kkk, 1kk and 1k words. No joining word appears, as no
    // group is skipped and none is below one hundred.
    const std::string nines12 = kEnNines + " · en_number_1kkk · " + kEnNines +
                                " · en_number_1kk · " + kEnNines + " · en_number_1k · " + kEnNines;
    // Groups of three decide the wording. 1000105 splits into 1, 000 and 105: the skipped
    // thousands bring one en_operator_and, and the 5 after the hundred brings another. 2100000
    // splits into 2, 100 and 000 and has none, because 100 directly follows the millions and is
    // not below one hundred. The last zero of 3.50 is spoken, but 5.000 is read as plain 5.
    checkTable(
        {
            {"0", "en_number_0"},
            {"7", "en_number_7"},
            {"15", "en_number_15"},
            {"20", "en_number_20"},
            {"21", "en_number_20 · en_number_1"},
            {"99", "en_number_90 · en_number_9"},
            {"100", "en_number_1 · en_number_100"},
            {"105", "en_number_1 · en_number_100 · en_operator_and · en_number_5"},
            {"110", "en_number_1 · en_number_100 · en_number_10"},
            {"999", "en_number_9 · en_number_100 · en_number_90 · en_number_9"},
            {"1000", "en_number_1 · en_number_1k"},
            {"1001", "en_number_1 · en_number_1k · en_operator_and · en_number_1"},
            {"1010", "en_number_1 · en_number_1k · en_operator_and · en_number_10"},
            {"1234",
             "en_number_1 · en_number_1k · en_number_2 · en_number_100 · en_number_30 · "
             "en_number_4"},
            {"10000", "en_number_10 · en_number_1k"},
            {"100000", "en_number_1 · en_number_100 · en_number_1k"},
            {"120045",
             "en_number_1 · en_number_100 · en_number_20 · en_number_1k · en_operator_and · "
             "en_number_40 · en_number_5"},
            {"1000000", "en_number_1 · en_number_1kk"},
            {"1000050", "en_number_1 · en_number_1kk · en_operator_and · en_number_50"},
            {"1000105",
             "en_number_1 · en_number_1kk · en_operator_and · en_number_1 · en_number_100 · "
             "en_operator_and · en_number_5"},
            {"1000500",
             "en_number_1 · en_number_1kk · en_operator_and · en_number_5 · en_number_100"},
            {"2001000",
             "en_number_2 · en_number_1kk · en_operator_and · en_number_1 · en_number_1k"},
            {"2100000", "en_number_2 · en_number_1kk · en_number_1 · en_number_100 · en_number_1k"},
            {"1000000005", "en_number_1 · en_number_1kkk · en_operator_and · en_number_5"},
            {"1050000000",
             "en_number_1 · en_number_1kkk · en_operator_and · en_number_50 · en_number_1kk"},
            {"999999999999", nines12.c_str()},
            {"1000000000000", nullptr},
            {"999999999999.5", nullptr},
            {"1e5", nullptr},
            {"-3.25", "en_number_neg · en_number_3 · en_number_point · en_number_2 · en_number_5"},
            {"-5000000", "en_number_neg · en_number_5 · en_number_1kk"},
            {"-0.5", "en_number_neg · en_number_0 · en_number_point · en_number_5"},
            {"-0", "en_number_0"},
            {"0.5", "en_number_0 · en_number_point · en_number_5"},
            {"1.05", "en_number_1 · en_number_point · en_number_0 · en_number_5"},
            {"3.50", "en_number_3 · en_number_point · en_number_5 · en_number_0"},
            {"5.000", "en_number_5"},
            {"12,345.67",
             "en_number_12 · en_number_1k · en_number_3 · en_number_100 · en_number_40 · "
             "en_number_5 · en_number_point · en_number_6 · en_number_7"},
        },
        true);
}

TEST_F(KpCCSoundNumberReadingTest, ChineseReadingsOfTheTable) {
    // Twelve digits fall into three sections of four, closed by zh_number_100kk and zh_number_10k,
    // where the English list has four groups of three.
    const std::string nines12 =
        kZhNines + " · zh_number_100kk · " + kZhNines + " · zh_number_10k · " + kZhNines;
    // The linking zero marks skipped places. 10500 is 1 and 0500, so a zero stands before the 5.
    // 2001000 is 200 and 1000 and has none, because the lower section starts at its thousands.
    // 100005000 is 1, 0000 and 5000: a whole section is empty, so the zero is said again.
    checkTable(
        {
            {"0", "zh_number_0"},
            {"7", "zh_number_7"},
            {"10", "zh_number_1 · zh_number_10"},
            {"15", "zh_number_1 · zh_number_10 · zh_number_5"},
            {"20", "zh_number_2 · zh_number_10"},
            {"99", "zh_number_9 · zh_number_10 · zh_number_9"},
            {"100", "zh_number_1 · zh_number_100"},
            {"105", "zh_number_1 · zh_number_100 · zh_number_0 · zh_number_5"},
            {"110", "zh_number_1 · zh_number_100 · zh_number_1 · zh_number_10"},
            {"999", "zh_number_9 · zh_number_100 · zh_number_9 · zh_number_10 · zh_number_9"},
            {"1000", "zh_number_1 · zh_number_1k"},
            {"1001", "zh_number_1 · zh_number_1k · zh_number_0 · zh_number_1"},
            {"1010", "zh_number_1 · zh_number_1k · zh_number_0 · zh_number_1 · zh_number_10"},
            {"1100", "zh_number_1 · zh_number_1k · zh_number_1 · zh_number_100"},
            {"1234",
             "zh_number_1 · zh_number_1k · zh_number_2 · zh_number_100 · zh_number_3 · "
             "zh_number_10 · zh_number_4"},
            {"10000", "zh_number_1 · zh_number_10k"},
            {"10005", "zh_number_1 · zh_number_10k · zh_number_0 · zh_number_5"},
            {"10050", "zh_number_1 · zh_number_10k · zh_number_0 · zh_number_5 · zh_number_10"},
            {"10500", "zh_number_1 · zh_number_10k · zh_number_0 · zh_number_5 · zh_number_100"},
            {"20002", "zh_number_2 · zh_number_10k · zh_number_0 · zh_number_2"},
            {"100000", "zh_number_1 · zh_number_10 · zh_number_10k"},
            {"120045",
             "zh_number_1 · zh_number_10 · zh_number_2 · zh_number_10k · zh_number_0 · "
             "zh_number_4 · zh_number_10 · zh_number_5"},
            {"1000000", "zh_number_1 · zh_number_100 · zh_number_10k"},
            {"2001000", "zh_number_2 · zh_number_100 · zh_number_10k · zh_number_1 · zh_number_1k"},
            {"10000000", "zh_number_1 · zh_number_1k · zh_number_10k"},
            {"100000000", "zh_number_1 · zh_number_100kk"},
            {"100000005", "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_5"},
            {"100005000",
             "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_5 · zh_number_1k"},
            {"100500000",
             "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_5 · zh_number_10 · "
             "zh_number_10k"},
            {"1000000000", "zh_number_1 · zh_number_10 · zh_number_100kk"},
            {"1050000000",
             "zh_number_1 · zh_number_10 · zh_number_100kk · zh_number_5 · zh_number_1k · "
             "zh_number_10k"},
            {"999999999999", nines12.c_str()},
            {"1000000000000", nullptr},
            {"1e5", nullptr},
            {"-3.25", "zh_number_neg · zh_number_3 · zh_number_point · zh_number_2 · zh_number_5"},
            {"-10000", "zh_number_neg · zh_number_1 · zh_number_10k"},
            {"0.5", "zh_number_0 · zh_number_point · zh_number_5"},
            {"3.50", "zh_number_3 · zh_number_point · zh_number_5 · zh_number_0"},
            {"12,345.67",
             "zh_number_1 · zh_number_10k · zh_number_2 · zh_number_1k · zh_number_3 · "
             "zh_number_100 · zh_number_4 · zh_number_10 · zh_number_5 · zh_number_point · "
             "zh_number_6 · zh_number_7"},
        },
        false);
}

// The range ends at twelve nines on both sides, and any exponent letter is
// refused even where the value itself would be speakable.
TEST_F(KpCCSoundNumberReadingTest, RefusalsLeaveTheListAsItWas) {
    // 999999999999.01 has a whole part within the range, yet its fraction takes it past the limit,
    // so the bound applies to the full value.
    const std::vector<const char*> refused = {"1000000000000",
                                              "-1000000000000",
                                              "999999999999.01",
                                              "-999999999999.5",
                                              "1e5",
                                              "1E5",
                                              "2e0",
                                              "0e0",
                                              "12,3e4",
                                              "5E",
                                              "e",
                                              "-1.5e-3",
                                              "1000,000,000,000"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Compared as a whole afterwards, so a list that was cleared, shortened or appended to
        // would show.
        std::vector<std::string> en = {"a.wav", "b.wav"};
        std::vector<std::string> zh = {"a.wav", "b.wav"};
        EXPECT_FALSE(voice->numberToFilenameArrayInEnglish(text, en));
        EXPECT_FALSE(voice->numberToFilenameArrayInChinese(text, zh));
        EXPECT_EQ(en, (std::vector<std::string>{"a.wav", "b.wav"}));
        EXPECT_EQ(zh, (std::vector<std::string>{"a.wav", "b.wav"}));
    }
    // One list serves both calls: the English reading fills it and the Chinese one must replace
    // it. If the old clips stayed in front, the second front() check would fail.
    std::vector<std::string> names = {"a.wav"};
    EXPECT_TRUE(voice->numberToFilenameArrayInEnglish("-999999999999", names));
    EXPECT_EQ(names.front(), "en_number_neg.wav");
    EXPECT_TRUE(voice->numberToFilenameArrayInChinese("-999999999999", names));
    EXPECT_EQ(names.front(), "zh_number_neg.wav");
    EXPECT_DOUBLE_EQ(voice->maxSupportedNumber(), 999999999999.0);
    EXPECT_DOUBLE_EQ(voice->minSupportedNumber(), -999999999999.0);
}

// Unreadable text is whatever number the conversion makes of it; an accepted
// reading replaces what the list held.
TEST_F(KpCCSoundNumberReadingTest, UnreadableTextIsReadAsTheConvertedValue) {
    // A lone minus gives 0 without en_number_neg, just as "-0" does in the table above. "12abc" is
    // read up to its first letter.
    checkTable({{"", "en_number_0"},
                {"-", "en_number_0"},
                {"abc", "en_number_0"},
                {",", "en_number_0"},
                {"12abc", "en_number_12"},
                {".5", "en_number_0 · en_number_point · en_number_5"}},
               true);
    checkTable({{"", "zh_number_0"},
                {"-", "zh_number_0"},
                {"abc", "zh_number_0"},
                {",", "zh_number_0"},
                {"12abc", "zh_number_1 · zh_number_10 · zh_number_2"},
                {".5", "zh_number_0 · zh_number_point · zh_number_5"}},
               false);
}

// After a scale word the joining word and the linking zero are said only
// when whole-number digits follow; a fraction alone comes straight after the
// scale word.
TEST_F(KpCCSoundNumberReadingTest, NoJoinerBeforeThePointWhenTheUnitsAreEmpty) {
    // 1001000000.5 splits into 1, 001, 000 and 000: the 1 before en_number_1kk is below one
    // hundred and so gets the joining word, while the empty groups after it add nothing before the
    // point. 1000001.5 has a 1 in the units, so its joining word stays.
    checkTable({{"1000000.5", "en_number_1 · en_number_1kk · en_number_point · en_number_5"},
                {"-1000000.5",
                 "en_number_neg · en_number_1 · en_number_1kk · en_number_point · en_number_5"},
                {"3000000000.25",
                 "en_number_3 · en_number_1kkk · en_number_point · en_number_2 · en_number_5"},
                {"1001000000.5",
                 "en_number_1 · en_number_1kkk · en_operator_and · en_number_1 · en_number_1kk · "
                 "en_number_point · en_number_5"},
                {"2005000000.75",
                 "en_number_2 · en_number_1kkk · en_operator_and · en_number_5 · en_number_1kk · "
                 "en_number_point · en_number_7 · en_number_5"},
                // Whole-number digits after the scale word keep their joining word.
                {"1000001.5",
                 "en_number_1 · en_number_1kk · en_operator_and · en_number_1 · en_number_point · "
                 "en_number_5"},
                {"1000000000.5", "en_number_1 · en_number_1kkk · en_number_point · en_number_5"},
                {"1000.5", "en_number_1 · en_number_1k · en_number_point · en_number_5"}},
               true);
    // 100010000.5 has sections 1, 0001 and 0000: the linking zero belongs to the 1 of the middle
    // section, and the empty last section adds none. 120000000000.5 has 1200 in its top section
    // and goes from that scale word straight to the point.
    checkTable({{"100000000.5", "zh_number_1 · zh_number_100kk · zh_number_point · zh_number_5"},
                {"-300000000.25",
                 "zh_number_neg · zh_number_3 · zh_number_100kk · zh_number_point · zh_number_2 · "
                 "zh_number_5"},
                {"120000000000.5",
                 "zh_number_1 · zh_number_1k · zh_number_2 · zh_number_100 · zh_number_100kk · "
                 "zh_number_point · zh_number_5"},
                // Whole-number digits after the scale word keep their linking zero.
                {"100000001.5",
                 "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_1 · zh_number_point · "
                 "zh_number_5"},
                {"100010000.5",
                 "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_1 · zh_number_10k · "
                 "zh_number_point · zh_number_5"},
                {"10000.5", "zh_number_1 · zh_number_10k · zh_number_point · zh_number_5"}},
               false);
}

// The joining word once after a skipped group, and again before a small
// group once a scale word has been said since; none after a last scale word.
TEST_F(KpCCSoundNumberReadingTest, EnglishJoinerAfterSkippedGroupsAndBeforeSmallOnes) {
    // 1000005001 splits into 1, 000, 005 and 001. The skipped millions and the small 5 together
    // bring a single joining word, and the 1 in the units brings another after en_number_1k.
    checkTable({{"109", "en_number_1 · en_number_100 · en_operator_and · en_number_9"},
                {"1000000000", "en_number_1 · en_number_1kkk"},
                {"1000100000",
                 "en_number_1 · en_number_1kkk · en_operator_and · en_number_1 · "
                 "en_number_100 · en_number_1k"},
                {"1000005001",
                 "en_number_1 · en_number_1kkk · en_operator_and · en_number_5 · "
                 "en_number_1k · en_operator_and · en_number_1"},
                {"1001000001",
                 "en_number_1 · en_number_1kkk · en_operator_and · en_number_1 · "
                 "en_number_1kk · en_operator_and · en_number_1"}},
               true);
}

TEST_F(KpCCSoundNumberReadingTest, EnglishGroupHonoursItsFlags) {
    struct GroupCase {
        unsigned int number;
        bool leadingGroup, lastGroup, joinerSaid;
        const char* clipList;  // "" for an empty reading
    };
    // For 0 the flags alone decide: a leading group says zero, a middle group says just the
    // joining word for the gap, and a last group, or one with joinerSaid set, says nothing. 5
    // takes the joining word in a middle group, but not as the leading group or once joinerSaid is
    // set. The joining word inside 105 does not depend on that flag.
    const std::vector<GroupCase> table = {
        {0, true, true, false, "en_number_0"},
        {0, true, false, true, "en_number_0"},
        {0, false, false, false, "en_operator_and"},
        {0, false, true, false, ""},
        {0, false, false, true, ""},
        {5, false, false, false, "en_operator_and · en_number_5"},
        {5, true, false, false, "en_number_5"},
        {5, false, true, true, "en_number_5"},
        {45, false, true, false, "en_operator_and · en_number_40 · en_number_5"},
        {105, true, true, true, "en_number_1 · en_number_100 · en_operator_and · en_number_5"},
        {109, false, true, false, "en_number_1 · en_number_100 · en_operator_and · en_number_9"},
        {110, false, true, false, "en_number_1 · en_number_100 · en_number_10"},
        {119, false, true, false, "en_number_1 · en_number_100 · en_number_19"},
        {300, false, false, false, "en_number_3 · en_number_100"},
        {999, false, false, false, kEnNines.c_str()},
    };
    for (const auto& g : table) {
        SCOPED_TRACE(testing::Message() << g.number << " lead " << g.leadingGroup << " last "
                                        << g.lastGroup << " joiner " << g.joinerSaid);
        // Starts with an old entry, so that even an empty reading has to clear the list.
        std::vector<std::string> names = {"stale.wav"};
        ASSERT_TRUE(voice->subIntNumberToFilenameArrayInEnglish(g.number, g.leadingGroup,
                                                                g.lastGroup, g.joinerSaid, names));
        // Compared with clipList directly and not through clips, because clips("") yields ".wav"
        // and an empty reading could not match it.
        EXPECT_EQ(written(names), std::string(g.clipList));
    }
    std::vector<std::string> names = {"stale.wav"};
    // 1000 does not fit a three-digit group. This refusal must leave the list alone, whereas the
    // Chinese method below empties it.
    EXPECT_FALSE(voice->subIntNumberToFilenameArrayInEnglish(1000, true, true, false, names));
    EXPECT_EQ(names, std::vector<std::string>{"stale.wav"});
}

TEST_F(KpCCSoundNumberReadingTest, ChineseGroupHonoursItsFlags) {
    struct GroupCase {
        unsigned int number;
        bool leadingGroup, lastGroup, joinerSaid;
        const char* clipList;
    };
    // A section has four digits, so 105 in a lower section is 0105 and opens with a linking zero,
    // while 1005 starts at its thousands and has a zero just before the 5. An inner 0 says
    // zh_number_0 for the gap; joinerSaid suppresses it, and a last 0 that is not leading stays
    // silent.
    const std::vector<GroupCase> table = {
        {0, true, true, false, "zh_number_0"},
        {0, false, false, false, "zh_number_0"},
        {0, false, true, false, ""},
        {0, false, false, true, ""},
        {5, false, true, false, "zh_number_0 · zh_number_5"},
        {5, false, true, true, "zh_number_5"},
        {5, true, true, false, "zh_number_5"},
        {105, false, true, false,
         "zh_number_0 · zh_number_1 · zh_number_100 · zh_number_0 · zh_number_5"},
        {1005, false, true, false, "zh_number_1 · zh_number_1k · zh_number_0 · zh_number_5"},
        {1050, true, true, false,
         "zh_number_1 · zh_number_1k · zh_number_0 · zh_number_5 · zh_number_10"},
        {1500, true, true, false, "zh_number_1 · zh_number_1k · zh_number_5 · zh_number_100"},
        {9999, true, true, false, kZhNines.c_str()},
    };
    for (const auto& g : table) {
        SCOPED_TRACE(testing::Message() << g.number << " lead " << g.leadingGroup << " last "
                                        << g.lastGroup << " joiner " << g.joinerSaid);
        std::vector<std::string> names = {"stale.wav"};
        ASSERT_TRUE(voice->subIntNumberToFilenameArrayInChinese(g.number, g.leadingGroup,
                                                                g.lastGroup, g.joinerSaid, names));
        EXPECT_EQ(written(names), std::string(g.clipList));
    }
    // The Chinese group clears its list before it checks the range.
    std::vector<std::string> names = {"stale.wav"};
    EXPECT_FALSE(voice->subIntNumberToFilenameArrayInChinese(10000, true, true, false, names));
    EXPECT_TRUE(names.empty());
}

// ---- Property test: read random numbers, decode the clips, compare ----------

// What a listener should understand: sign, whole part, fraction digits as
// written (empty when no fraction is spoken).
struct Heard {
    // Heard has no constructor, so the tables below can build it as {true, 1000205, "07"}. With
    // default values on the members, that form needs C++14 or later.
    bool negative = false;
    std::uint64_t whole = 0;
    std::string fraction;
    // The fraction is compared as text, so "5" and "50" differ and a lost zero shows up.
    bool operator==(const Heard& o) const {
        return negative == o.negative && whole == o.whole && fraction == o.fraction;
    }
};

// Lets googletest print both sides of a failed comparison as numbers. It is found because it lives
// in the same namespace as Heard.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << (h.negative ? "-" : "") << h.whole << (h.fraction.empty() ? "" : ".")
              << h.fraction;
}

// Strips prefix and ".wav"; false when the name is not of that language.
bool clipWord(const std::string& name, const std::string& prefix, std::string& word) {
    // The size test comes first because name.size() - 4 would wrap round on a shorter name and the
    // second compare would then throw. It also keeps prefix and suffix from overlapping; a name
    // with nothing between them gives an empty word and true.
    if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".wav") != 0) {
        return false;
    }
    word = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    return true;
}

bool asCount(const std::string& word, unsigned int& n) {
    // At most three digits, so stoul cannot overflow. "100" passes as the count 100 although it is
    // a place word as well; the callers' upper limits of 9 and 90 keep the two apart. On false, n
    // keeps its old value.
    if (word.empty() || word.size() > 3) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    n = static_cast<unsigned int>(std::stoul(word));
    return true;
}

// What may follow the whole part: nothing, or the point and one digit clip
// per fraction digit.
bool decodeFraction(const std::vector<std::string>& words, size_t i, Heard& heard,
                    std::string& why) {
    // i is a copy, so the caller's position does not move. With no words left the number is whole,
    // and heard.fraction stays empty as the caller's reset left it.
    if (i == words.size()) return true;
    if (words[i] != "point") {
        why = "word after the whole part: " + words[i];
        return false;
    }
    for (++i; i < words.size(); ++i) {
        // One character per clip: 2 and 5 give "25", while a single clip for 10 or 25 is refused.
        // Digits are appended as text, which keeps the zero in "07".
        if (words[i].size() != 1 || words[i][0] < '0' || words[i][0] > '9') {
            why = "fraction word " + words[i];
            return false;
        }
        heard.fraction += words[i];
    }
    if (heard.fraction.empty()) {
        why = "point without digits";
        return false;
    }
    return true;
}

// Decodes an English clip list, strict about the form a listener expects:
// groups of hundreds, tens and units under falling scale words, zero only
// alone, and the joining word exactly where it belongs — after "hundred"
// when a single digit follows, and after a scale word when the next group
// said is not the one right below it or is below one hundred; never right
// before the point.
bool decodeEnglish(const std::vector<std::string>& names, Heard& heard, std::string& why) {
    std::vector<std::string> words;
    for (const auto& n : names) {
        std::string w;
        if (clipWord(n, "en_number_", w)) {
            words.push_back(w);
        } else if (n == "en_operator_and.wav") {
            // The joining word goes into the same list as the numbers, so one index with lookahead
            // sees them in spoken order.
            words.push_back("and");
        } else {
            why = "not an English number clip: " + n;
            return false;
        }
    }
    size_t i = 0;
    // Past the end this gives an empty string, so the comparisons below need no bounds checks. i
    // is captured by reference, so at(0) follows each ++i.
    const auto at = [&words, &i](size_t ahead) {
        return i + ahead < words.size() ? words[i + ahead] : std::string();
    };
    // Returns false in every case, so a check can store its reason and leave in one statement.
    const auto fail = [&why, &i](const std::string& reason) {
        why = reason + " at word " + std::to_string(i);
        return false;
    };
    // One to twenty, a ten, or a ten from twenty up and then one to nine.
    const auto readBelowHundred = [&](unsigned int& value) {
        // A false result uses up no word and leaves value alone, so the caller can still look at
        // the same word.
        unsigned int tens = 0, ones = 0;
        // 15 and 20 pass as they are, 21 fails because it must be said as 20 and 1, and 100 is
        // over the limit of 90.
        if (!asCount(at(0), tens) || tens == 0 || tens > 90 || (tens > 20 && tens % 10 != 0)) {
            return false;
        }
        ++i;
        value = tens;
        // A unit is taken only after 20 or more: 20 then 1 gives 21, while 10 then 5 leaves the 5
        // unread for the caller to refuse.
        if (tens >= 20 && asCount(at(0), ones) && ones >= 1 && ones <= 9) {
            value += ones;
            ++i;
        }
        return true;
    };

    // Callers reuse one Heard, and whole and fraction are added to further on, so the old contents
    // must go first.
    heard = Heard();
    if (at(0) == "neg") {
        heard.negative = true;
        ++i;
    }
    // A leading zero must be the entire whole part. 0 followed by 5 is refused in decodeFraction,
    // which accepts just the point or the end.
    if (at(0) == "0") {
        ++i;
        return decodeFraction(words, i, heard, why);
    }
    // Group by group down to the units, which may be empty before the point.
    std::uint64_t previousScale = 0;  // 0 while nothing is said
    // Each pass reads one group with its scale word. previousScale becomes 1 once the units are
    // read, which ends the loop, and whatever is left must be the fraction.
    while (previousScale != 1 && i < words.size()) {
        const bool joined = at(0) == "and";
        if (joined) ++i;
        if (at(0) == "and") return fail("joining word twice in a row");
        unsigned int value = 0, hundreds = 0;
        // The lookahead at "100" tells five hundred from a plain 5. With 12 followed by 100, the
        // 12 is too large here and is read as a number below one hundred, and the 100 is then
        // refused as a word after the units.
        if (asCount(at(0), hundreds) && hundreds >= 1 && hundreds <= 9 && at(1) == "100") {
            i += 2;
            const bool joinedInside = at(0) == "and";
            if (joinedInside) ++i;
            unsigned int below = 0;
            const bool anyBelow = readBelowHundred(below);
            // Both sides must agree: 105 needs the joining word, 110 must not have it, and a
            // joining word with no number behind it fails because anyBelow is false.
            if (joinedInside != (anyBelow && below <= 9)) return fail("joining word after hundred");
            value = hundreds * 100 + below;
        } else if (!readBelowHundred(value) && !(previousScale != 0 && at(0) == "point")) {
            // An empty group is accepted in one place, after a scale word and right before the
            // point, as in 1000000.5. value then stays 0 and the group counts as the units, so the
            // loop ends.
            return fail("no number");
        }
        const std::uint64_t scale = at(0) == "1k"     ? 1000
                                    : at(0) == "1kk"  ? 1000000
                                    : at(0) == "1kkk" ? 1000000000
                                                      : 1;
        if (scale > 1) {
            ++i;
        } else if (!at(0).empty() && at(0) != "point") {
            // Two numbers in a row, such as 5 and 7, end here: a group without a scale word is the
            // units, and just the point or the end may follow it.
            return fail("word after the units: " + at(0));
        }
        // Thousands followed by millions are refused, 1000000 being no smaller than 1000. A
        // repeated scale word fails the same way.
        if (previousScale != 0 && scale >= previousScale) return fail("scale words not falling");
        // scale * 1000 < previousScale means that at least one group was skipped. For 1000105 that
        // is 1000 < 1000000, so the word is wanted. For 2100000 it is 1000000 < 1000000, which is
        // false, and 100 is not below one hundred, so it is not. value > 0 rules the word out
        // before the point.
        const bool joinWanted =
            previousScale != 0 && value > 0 && (scale * 1000 < previousScale || value < 100);
        if (joined != joinWanted) {
            return fail(joined ? "joining word not wanted" : "joining word missing");
        }
        // scale is 64 bits wide, which makes the product so too; 999 * 1000000000 would not fit in
        // 32 bits.
        heard.whole += value * scale;
        previousScale = scale;
    }
    // Reached with an empty list or with the sign alone.
    if (previousScale == 0) return fail("no whole part");
    return decodeFraction(words, i, heard, why);
}

// Decodes a Chinese clip list, strict about the form a listener expects: a
// digit before every place word (ten, hundred, thousand) with places falling,
// sections closed by ten thousand and hundred million, and the linking zero
// exactly where it belongs — once between two digits said when places were
// skipped between them, unless the skipped places only end a section and the
// next section starts at its thousands; never right before the point.
bool decodeChinese(const std::vector<std::string>& names, Heard& heard, std::string& why) {
    std::vector<std::string> words;
    for (const auto& n : names) {
        std::string w;
        if (!clipWord(n, "zh_number_", w)) {
            why = "not a Chinese number clip: " + n;
            return false;
        }
        words.push_back(w);
    }
    size_t i = 0;
    const auto at = [&words, &i](size_t ahead) {
        return i + ahead < words.size() ? words[i + ahead] : std::string();
    };
    const auto fail = [&why, &i](const std::string& reason) {
        why = reason + " at word " + std::to_string(i);
        return false;
    };

    heard = Heard();
    if (at(0) == "neg") {
        heard.negative = true;
        ++i;
    }
    if (at(0) == "0") {
        ++i;
        return decodeFraction(words, i, heard, why);
    }
    // place starts as the place within its section, 0 to 3, and closeSection raises it to the
    // place in the whole number. zeroBefore records what was said and is judged once the final
    // places are known.
    struct Said {
        unsigned int digit;
        int place;  // power of ten
        bool zeroBefore;
    };
    std::vector<Said> said;
    size_t sectionStart = 0;  // first digit of the section not closed yet
    // Both start one above the largest legal value, section 2 and place 3, so the first word of
    // each kind passes the falling check.
    int lastSection = 3, lastPlace = 4;
    bool zeroPending = false;
    // A section word comes after its digits, so their places are corrected afterwards: in 1, 1k,
    // 2, 100, 100kk the places 3 and 2 become 11 and 10. Resetting lastPlace lets the next section
    // begin at its thousands again.
    const auto closeSection = [&](int section) {
        for (size_t k = sectionStart; k < said.size(); ++k) said[k].place += 4 * section;
        sectionStart = said.size();
        lastSection = section;
        lastPlace = 4;
    };
    while (i < words.size() && at(0) != "point") {
        const std::string w = at(0);
        ++i;
        if (w == "0") {
            if (zeroPending) return fail("linking zero twice in a row");
            // Whether this zero belongs here depends on the next digit and its section, so for now
            // it is just noted and handed to that digit.
            zeroPending = true;
            continue;
        }
        const int section = w == "100kk" ? 2 : w == "10k" ? 1 : 0;
        if (section > 0) {
            // A section word needs at least one digit since the last one, no zero directly before
            // it, and a lower rank than the section before: 10k followed later by 100kk is
            // refused.
            if (sectionStart == said.size() || zeroPending || section >= lastSection) {
                return fail("misplaced " + w);
            }
            closeSection(section);
            continue;
        }
        unsigned int digit = 0;
        // "10" and "100" also parse as counts, so the limit of 9 is what refuses a place word
        // without its digit, as in 10 then 5.
        if (!asCount(w, digit) || digit == 0 || digit > 9) return fail("digit expected, not " + w);
        const int place = at(0) == "1k" ? 3 : at(0) == "100" ? 2 : at(0) == "10" ? 1 : 0;
        if (place > 0) {
            ++i;
        } else if (!at(0).empty() && at(0) != "point" && at(0) != "10k" && at(0) != "100kk") {
            // A digit without a place word is the units of its section, so a section word, the
            // point or the end must follow. The list 1, 2, 10 fails at the 1.
            return fail("bare digit before " + at(0));
        }
        // Places must fall strictly within a section: 5, 100, 2, 1k is refused because place 3 is
        // not below place 2.
        if (place >= lastPlace) return fail("places not falling");
        lastPlace = place;
        said.push_back({digit, place, zeroPending});
        zeroPending = false;
    }
    if (said.empty()) return fail("no whole part");
    // Digits after the last section word are the units section, whose places need no raising.
    if (sectionStart < said.size()) closeSection(0);

    // The highest place is the thousands of section 2, 3 + 8 = 11, so twelve powers are enough.
    // power[0] must start as 1, since the loop builds the others from it.
    std::uint64_t power[12] = {1};
    for (int p = 1; p < 12; ++p) power[p] = power[p - 1] * 10;
    for (size_t k = 0; k < said.size(); ++k) {
        heard.whole += said[k].digit * power[said[k].place];
        bool zeroWanted = false;
        if (k > 0) {
            const int higher = said[k - 1].place, lower = said[k].place;
            // 2001000 has digits at places 6 and 3. Places 5 and 4 were skipped, but 3 is the
            // thousands of the very next section, so no zero is wanted. In 100005000 the places
            // are 8 and 3, a section lies empty between them, and the zero is wanted.
            const bool onlyEndsASection = lower % 4 == 3 && lower / 4 == higher / 4 - 1;
            zeroWanted = higher - lower > 1 && !onlyEndsASection;
        }
        // A missing zero and a surplus one both fail. The first digit has nothing before it and so
        // never wants one.
        if (said[k].zeroBefore != zeroWanted) {
            why = std::string(zeroWanted ? "linking zero missing" : "linking zero not wanted") +
                  " before digit " + std::to_string(k);
            return false;
        }
    }
    // A zero still pending has no digit after it, as in 1, 10k, 0 and then the point or the end.
    if (zeroPending) return fail("linking zero not wanted at the end");
    return decodeFraction(words, i, heard, why);
}

struct Sample {
    std::string text;
    Heard expected;
};

// Random display-like numbers with at most 15 significant digits (what the
// calculator shows): every length of whole part, runs of zeros, fractions
// with trailing zeros, signs and thousands separators.
Sample randomSample(std::mt19937_64& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int wholeDigits = pick(1, 12);
    // The share of zeros is drawn once per sample, so some numbers have few and others are mostly
    // zeros, which is what leaves groups and sections empty.
    const int zeroPercent = std::vector<int>{10, 50, 85}[static_cast<size_t>(pick(0, 2))];
    std::string whole;
    for (int d = 0; d < wholeDigits; ++d) {
        // A longer number must not start with 0, or it would have fewer digits than wholeDigits. A
        // single digit may be 0, which yields zero itself.
        if (d == 0 && wholeDigits > 1) {
            whole += static_cast<char>('0' + pick(1, 9));
        } else {
            whole += pick(0, 99) < zeroPercent ? '0' : static_cast<char>('0' + pick(1, 9));
        }
    }
    std::string fraction;
    // wholeDigits is at most 12, so room is at least 3 and pick(1, room) has a valid range.
    const int room = 15 - wholeDigits;
    if (pick(0, 1) == 1) {
        const int digits = pick(1, room);
        for (int d = 0; d < digits; ++d) {
            fraction += pick(0, 99) < zeroPercent ? '0' : static_cast<char>('0' + pick(1, 9));
        }
        while (static_cast<int>(fraction.size()) < room && pick(0, 2) == 0) fraction += '0';
    }
    std::string grouped = whole;
    if (pick(0, 2) == 0) {
        // Goes from right to left so that a comma does not shift the positions still to come:
        // 12345678 gets one at 5 and then at 2, giving 12,345,678. pos > 0 keeps a comma from the
        // front of 123.
        for (int pos = static_cast<int>(whole.size()) - 3; pos > 0; pos -= 3) {
            grouped.insert(static_cast<size_t>(pos), ",");
        }
    }
    const bool minus = pick(0, 2) == 0;
    Sample s;
    // About one in ten of the texts without a fraction gets a bare point at the end, as in "12.";
    // the expected value stays a plain whole number.
    s.text = (minus ? "-" : "") + grouped + (pick(0, 9) == 0 && fraction.empty() ? "." : "") +
             (fraction.empty() ? "" : "." + fraction);
    s.expected.whole = std::stoull(whole);
    // A fraction of zeros alone is silent, so 5.000 expects none, while 3.50 keeps both digits.
    const bool fractionSpoken = fraction.find_first_not_of('0') != std::string::npos;
    if (fractionSpoken) s.expected.fraction = fraction;
    // "-0" and "-0.00" are expected without a sign; "-0.5" keeps it although its whole part is 0.
    s.expected.negative = minus && (s.expected.whole != 0 || fractionSpoken);
    return s;
}

TEST_F(KpCCSoundNumberReadingTest, RandomNumbersDecodeBackInBothLanguages) {
    // The fixed seed repeats the same samples with the same standard library. The C++ standard
    // fixes the engine's output but not the distribution's, so another library may draw other
    // numbers.
    std::mt19937_64 rng(20240607);
    int fractions = 0, negatives = 0, separators = 0, twelveDigits = 0;
    for (int n = 0; n < 40000; ++n) {
        const Sample s = randomSample(rng);
        SCOPED_TRACE("text " + s.text);
        // The comparisons count as 0 or 1, so these four lines tally how many samples have each
        // feature.
        fractions += !s.expected.fraction.empty();
        negatives += s.expected.negative;
        separators += s.text.find(',') != std::string::npos;
        twelveDigits += s.expected.whole >= 100000000000ULL;

        std::vector<std::string> en, zh;
        ASSERT_TRUE(voice->numberToFilenameArrayInEnglish(s.text, en));
        ASSERT_TRUE(voice->numberToFilenameArrayInChinese(s.text, zh));
        Heard heard;
        std::string why;
        // ASSERT ends the test at the first bad sample. The trace gives its text, written the
        // clips, and why the decoder's reason.
        ASSERT_TRUE(decodeEnglish(en, heard, why)) << why << " in " << written(en);
        ASSERT_EQ(heard, s.expected) << written(en);
        ASSERT_TRUE(decodeChinese(zh, heard, why)) << why << " in " << written(zh);
        ASSERT_EQ(heard, s.expected) << written(zh);
    }
    // The generator really covered what the readings branch on.
    EXPECT_GT(fractions, 10000);
    EXPECT_GT(negatives, 5000);
    // A third of the samples ask for commas, and nine of the twelve lengths, 4 to 12, have room
    // for one, so about 10000 are expected.
    EXPECT_GT(separators, 5000);
    // One length in twelve is the full twelve digits, about 3333 of 40000, so the floor of 2000
    // leaves room for chance.
    EXPECT_GT(twelveDigits, 2000);
}

// The decoders must themselves reject what a faulty reading would produce,
// or the property test above could not fail.
TEST_F(KpCCSoundNumberReadingTest, DecodersRejectMalformedReadings) {
    Heard heard;
    std::string why;
    // A list can be wrong as a whole while its words are fine. 1, 1kkk, 1, 100, 1k is 1000100000
    // without the joining word for the skipped millions: 1000 * 1000 < 1000000000 asks for it.
    const std::vector<std::string> badEnglish = {
        "en_number_1 · en_number_1k · en_operator_and · en_operator_and · en_number_5",
        "en_number_1 · en_number_1k · en_number_1 · en_number_1kk",
        "en_number_5 · en_number_7",
        "en_number_12 · en_number_100",
        "en_number_1 · en_number_point",
        "en_number_1 · en_number_1kk · en_operator_and",
        "en_number_0 · en_number_5",
        // The joining word where it does not belong, or missing where it does.
        "en_operator_and · en_number_5",
        "en_number_1 · en_number_100 · en_number_9",
        "en_number_1 · en_number_100 · en_operator_and · en_number_10",
        "en_number_1 · en_number_100 · en_operator_and · en_number_1k",
        "en_number_1 · en_number_1k · en_number_5",
        "en_number_1 · en_number_1k · en_operator_and · en_number_1 · en_number_100",
        "en_number_1 · en_number_1kkk · en_number_1 · en_number_100 · en_number_1k",
        "en_number_1 · en_number_1kkk · en_operator_and · en_number_5 · en_number_1k · en_number_1",
        "en_number_1 · en_number_1k · en_operator_and · en_number_point · en_number_5",
        "en_number_1 · en_number_1kk · en_operator_and · en_number_point · en_number_5",
        "en_number_1 · en_number_1kkk · en_operator_and · en_number_point · en_number_5",
    };
    // Just the refusal is checked and not the reason, so these lists do not tell which check
    // turned them down.
    for (const auto& bad : badEnglish) EXPECT_FALSE(decodeEnglish(clips(bad), heard, why)) << bad;
    // 2, 100, 10k, 0, 1, 1k puts its digits at places 6 and 3, where the next section starts at
    // its thousands, so the zero is surplus. 1, 100kk, 5, 10, 10k has places 8 and 5 and lacks its
    // zero.
    const std::vector<std::string> badChinese = {
        "zh_number_1 · zh_number_10k · zh_number_0 · zh_number_0 · zh_number_5",
        "zh_number_1 · zh_number_2 · zh_number_10",
        "zh_number_1 · zh_number_10 · zh_number_100",
        "zh_number_1 · zh_number_10k · zh_number_0",
        "zh_number_10 · zh_number_5",
        "zh_number_0 · zh_number_5",
        "zh_number_1 · zh_number_0 · zh_number_10k",
        "zh_number_1 · zh_number_10k · zh_number_1 · zh_number_100kk",
        // The linking zero where it does not belong, or missing where it does.
        "zh_number_1 · zh_number_1k · zh_number_5",
        "zh_number_1 · zh_number_1k · zh_number_0 · zh_number_1 · zh_number_100",
        "zh_number_1 · zh_number_10k · zh_number_5",
        "zh_number_1 · zh_number_100kk · zh_number_5 · zh_number_10 · zh_number_10k",
        "zh_number_2 · zh_number_100 · zh_number_10k · zh_number_0 · zh_number_1 · zh_number_1k",
        "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_point · zh_number_5",
        "zh_number_1 · zh_number_10k · zh_number_0 · zh_number_point · zh_number_5",
    };
    for (const auto& bad : badChinese) EXPECT_FALSE(decodeChinese(clips(bad), heard, why)) << bad;

    // The accepted lists are the other half of the proof: a decoder that refused everything would
    // pass the checks above.
    struct Good {
        bool english;
        const char* clipList;
        Heard heard;
    };
    // 100500003 has digits at places 8, 5 and 0, and both gaps ask for a linking zero. 20000100
    // has them at 7 and 2, where the lower section starts at its hundreds, so the zero is wanted
    // there as well.
    const std::vector<Good> good = {
        {true,
         "en_number_neg · en_number_1 · en_number_1kk · en_operator_and · en_number_2 · "
         "en_number_100 · en_operator_and · en_number_5 · en_number_point · en_number_0 · "
         "en_number_7",
         {true, 1000205, "07"}},
        {true,
         "en_number_1 · en_number_1kkk · en_operator_and · en_number_5 · en_number_1k · "
         "en_operator_and · en_number_1",
         {false, 1000005001, ""}},
        {true,
         "en_number_1 · en_number_1kk · en_number_point · en_number_5",
         {false, 1000000, "5"}},
        {false,
         "zh_number_1 · zh_number_100kk · zh_number_0 · zh_number_5 · zh_number_10 · "
         "zh_number_10k · zh_number_0 · zh_number_3",
         {false, 100500003, ""}},
        {false,
         "zh_number_2 · zh_number_1k · zh_number_10k · zh_number_0 · zh_number_1 · zh_number_100",
         {false, 20000100, ""}},
        {false,
         "zh_number_1 · zh_number_100kk · zh_number_point · zh_number_5",
         {false, 100000000, "5"}},
    };
    for (const auto& g : good) {
        SCOPED_TRACE(g.clipList);
        // Must hold before heard is compared, since a failed decode can leave it partly filled.
        ASSERT_TRUE(g.english ? decodeEnglish(clips(g.clipList), heard, why)
                              : decodeChinese(clips(g.clipList), heard, why))
            << why;
        EXPECT_EQ(heard, g.heard);
    }
}

}  // namespace
