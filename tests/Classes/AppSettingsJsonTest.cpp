#include "Classes/AppSettingsJson.h"

#include <gtest/gtest.h>

namespace {

TEST(AppSettingsJson, DefaultHoldsSevenEmptyTexts) {
    const AppSettingsJson j;
    for (const std::string* s : {&j.appidIos, &j.statIos, &j.statIosChannel, &j.statAndroid,
                                 &j.statAndroidChannel, &j.bannerAdUnitId, &j.secondAdUnitId}) {
        EXPECT_EQ(*s, "");
    }
}

TEST(AppSettingsJson, CopyTakesAllSevenAndStandsAlone) {
    AppSettingsJson j;
    j.appidIos = "1";
    j.statIos = "2";
    j.statIosChannel = "3";
    j.statAndroid = "4";
    j.statAndroidChannel = "5";
    j.bannerAdUnitId = "6";
    j.secondAdUnitId = "7";
    AppSettingsJson copy(j);
    EXPECT_EQ(copy.appidIos, "1");
    EXPECT_EQ(copy.statIos, "2");
    EXPECT_EQ(copy.statIosChannel, "3");
    EXPECT_EQ(copy.statAndroid, "4");
    EXPECT_EQ(copy.statAndroidChannel, "5");
    EXPECT_EQ(copy.bannerAdUnitId, "6");
    EXPECT_EQ(copy.secondAdUnitId, "7");
    copy.statAndroid = "changed";
    EXPECT_EQ(j.statAndroid, "4");
    AppSettingsJson assigned;
    assigned = j;
    EXPECT_EQ(assigned.secondAdUnitId, "7");
}

}  // namespace
