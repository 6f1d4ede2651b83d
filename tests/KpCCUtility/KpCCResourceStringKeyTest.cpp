#include "KpCCUtility/KpCCResourceStringKey.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(KpCCResourceStringKey, DefaultAndCopy) {
    const KpCCResourceStringKey empty;
    EXPECT_EQ(empty.key, "");
    EXPECT_EQ(empty.lang, "");
    const KpCCResourceStringKey k("Cancel", "zh");
    const KpCCResourceStringKey copy(k);
    EXPECT_EQ(copy.key, "Cancel");
    EXPECT_EQ(copy.lang, "zh");
}

TEST(KpCCResourceStringKey, OrdersByKeyThenLanguageBytewise) {
    struct {
        KpCCResourceStringKey a, b;
        bool less;
    } cases[] = {
        {{"A", "zh"}, {"B", "en"}, true},  // key decides before language
        {{"B", "en"}, {"A", "zh"}, false},
        {{"OK", "en"}, {"OK", "ru"}, true},  // same key: language decides
        {{"OK", "ru"}, {"OK", "en"}, false},
        {{"OK", "en"}, {"OK", "en"}, false},         // equal is not less
        {{"Z", "en"}, {"a", "en"}, true},            // upper case sorts first
        {{"OK", "en"}, {"OKAY", "en"}, true},        // a prefix sorts first
        {{"Settings", "zh"}, {"语音", "en"}, true},  // UTF-8 bytes above ASCII
        {{"语音", "en"}, {"语音\uFF1A", "en"}, true},
        {{"", "en"}, {"", "zh"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less)
            << c.a.key << "/" << c.a.lang << " < " << c.b.key << "/" << c.b.lang;
    }
}

TEST(KpCCResourceStringKey, WorksAsAMapKeyWithOneTextPerPair) {
    std::map<KpCCResourceStringKey, std::string> table;
    table[{"OK", "en"}] = "OK";
    table[{"OK", "zh"}] = "确定";
    table[{"OK", "en"}] = "Okay";
    table[{"Cancel", "en"}] = "Cancel";
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ((table[{"OK", "en"}]), "Okay");
    std::vector<std::string> order;
    for (const auto& e : table) order.push_back(e.first.key + "/" + e.first.lang);
    EXPECT_EQ(order, (std::vector<std::string>{"Cancel/en", "OK/en", "OK/zh"}));
}

}  // namespace
