/*
 * Checks that the settings record starts empty and that copies are complete and independent, by
 * walking a table of its text fields. A field added to the record is covered once it has a row in
 * that table.
 */
#include "Classes/AppSettingsJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The seven texts of the record, in their order.
const struct {
    const char* name;
    // A pointer to member, so one loop can read or write the same field in any record.
    std::string AppSettingsJson::*field;
} kFields[] = {
    {"appidIos", &AppSettingsJson::appidIos},
    {"statIos", &AppSettingsJson::statIos},
    {"statIosChannel", &AppSettingsJson::statIosChannel},
    {"statAndroid", &AppSettingsJson::statAndroid},
    {"statAndroidChannel", &AppSettingsJson::statAndroidChannel},
    {"bannerAdUnitId", &AppSettingsJson::bannerAdUnitId},
    {"secondAdUnitId", &AppSettingsJson::secondAdUnitId},
};

TEST(AppSettingsJson, DefaultHoldsSevenEmptyTexts) {
    const AppSettingsJson j;
    for (const auto& f : kFields) EXPECT_EQ(j.*f.field, "") << f.name;
}

TEST(AppSettingsJson, CopyTakesAllSevenAndStandsAlone) {
    AppSettingsJson j;
    // Each field gets a different text, so a copy that mixed up two fields would fail.
    for (const auto& f : kFields) j.*f.field = std::string("value of ") + f.name;

    AppSettingsJson copy(j);
    AppSettingsJson assigned;
    assigned = j;
    for (const auto& f : kFields) {
        EXPECT_EQ(copy.*f.field, j.*f.field) << f.name;
        EXPECT_EQ(assigned.*f.field, j.*f.field) << f.name;
    }

    // One change in each copy shows that neither shares its text with the source.
    copy.statAndroid = "changed";
    assigned.secondAdUnitId = "changed";
    EXPECT_EQ(j.statAndroid, "value of statAndroid");
    EXPECT_EQ(j.secondAdUnitId, "value of secondAdUnitId");
}

}  // namespace
