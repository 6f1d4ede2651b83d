/*
 * Checks how the settings object reads its JSON file, what it keeps when the file is bad or
 * absent, and when it reads. Most tests write a file into a temporary resource root, run init on
 * the one shared object and compare a copy of its record. The ad unit identifiers come from the
 * build and not the file, so they are expected even after a failed read. Tests of the very first
 * getInstance run in child processes, because that moment occurs once per process.
 */
#include "Classes/AppSettings.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonDocument.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kFile[] = "app_publish/app_settings_json.txt";

const char kFiveMembers[] = R"({
    "appid_ios": "id-ios",
    "stat_ios": "stat-ios",
    "stat_ios_channel": "chan-ios",
    "stat_android": "stat-android",
    "stat_android_channel": "chan-android"
})";

// The logged line holds the bare file name and then the whole text in quotes, so a missing file
// ends in a pair of quotes with nothing between.
std::string jsonErrorLine(const std::string& text) {
    return "json error, \"app_settings_json.txt\", : \"" + text + "\"";
}

class AppSettingsTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override { engine::FileUtils::getInstance().setResourceRoot(root_.path()); }

    // Runs init on the one settings object against the given file text.
    bool initWith(const std::string& text) {
        // The file has to be in place first: if this is the first use in the process, getInstance
        // reads it too, before init does.
        root_.write(kFile, text);
        return AppSettings::getInstance()->init();
    }

    testsupport::TempFolder root_;
};

void expectAdUnits(const AppSettingsJson& j) {
    // The platform is Android for the app, so the Android pair is chosen.
    EXPECT_EQ(j.bannerAdUnitId, VOCALINO_ANDROID_BANNER_AD_UNIT_ID);
    EXPECT_EQ(j.secondAdUnitId, VOCALINO_ANDROID_SECOND_AD_UNIT_ID);
}

// Covers the fields filled from the file; expectAdUnits covers the two that are not.
void expectFileFieldsEmpty(const AppSettingsJson& j) {
    EXPECT_EQ(j.appidIos, "");
    EXPECT_EQ(j.statIos, "");
    EXPECT_EQ(j.statIosChannel, "");
    EXPECT_EQ(j.statAndroid, "");
    EXPECT_EQ(j.statAndroidChannel, "");
}

TEST_F(AppSettingsTest, FiveMembersFillTheFiveFields) {
    engine::LogCapture capture;
    ASSERT_TRUE(initWith(kFiveMembers));
    const AppSettingsJson j = AppSettings::getInstance()->getJson();
    EXPECT_EQ(j.appidIos, "id-ios");
    EXPECT_EQ(j.statIos, "stat-ios");
    EXPECT_EQ(j.statIosChannel, "chan-ios");
    EXPECT_EQ(j.statAndroid, "stat-android");
    EXPECT_EQ(j.statAndroidChannel, "chan-android");
    expectAdUnits(j);
    EXPECT_FALSE(capture.contains("json error"));
}

// The folder app_publish is searched after the listed paths and without being added to them, so a
// copy in a listed folder wins.
TEST_F(AppSettingsTest, FileIsFoundAfterTheSearchPathsWhichStayAsTheyAre) {
    auto& files = engine::FileUtils::getInstance();
    // Before start-up installs the app's paths: "app_publish" is searched all the same.
    files.setSearchPaths({"320x568"});
    ASSERT_TRUE(initWith(kFiveMembers));
    EXPECT_EQ(AppSettings::getInstance()->getJson().statAndroid, "stat-android");
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"320x568"}));
    // A copy in a folder of the list comes first, as any resource would.
    root_.write("320x568/app_settings_json.txt", R"({"stat_android": "from the list"})");
    ASSERT_TRUE(AppSettings::getInstance()->init());
    EXPECT_EQ(AppSettings::getInstance()->getJson().statAndroid, "from the list");
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"320x568"}));
}

TEST_F(AppSettingsTest, BadTextIsLoggedWithTheWholeTextAndLeavesFileFieldsEmpty) {
    const std::string bad[] = {
        R"(["appid_ios", "id-ios"])",   // an array
        "appid_ios = id-ios",           // not JSON
        R"({"appid_ios": "id-ios",})",  // broken object
        R"("just a string")",
        "",  // empty file
    };
    // A good file comes before each bad one, and capturing starts between the two, so the single
    // line counted belongs to the bad read alone.
    for (const auto& text : bad) {
        ASSERT_TRUE(initWith(kFiveMembers));  // filled before, to see them cleared
        engine::LogCapture capture;
        EXPECT_FALSE(initWith(text)) << text;
        ASSERT_EQ(capture.lines().size(), 1u) << text;
        EXPECT_EQ(capture.lines()[0], jsonErrorLine(text));
        const AppSettingsJson j = AppSettings::getInstance()->getJson();
        expectFileFieldsEmpty(j);
        expectAdUnits(j);
    }
}

TEST_F(AppSettingsTest, MissingFileIsLoggedWithEmptyText) {
    engine::LogCapture capture;
    EXPECT_FALSE(AppSettings::getInstance()->init());
    // Looks for the line instead of counting lines: when this test is the first to use the
    // settings, getInstance reads and logs as well.
    EXPECT_TRUE(capture.contains(jsonErrorLine(""))) << capture.lines().size();
    const AppSettingsJson j = AppSettings::getInstance()->getJson();
    expectFileFieldsEmpty(j);
    expectAdUnits(j);
}

// A member that is absent or of another type does not fail init; its field is left empty and the
// others are filled. The second file also shows that a value from an earlier read is cleared, as
// "id-ios" gives way to an empty text when the member is 42.
TEST_F(AppSettingsTest, MissingOrNonStringMemberLeavesOnlyItsFieldEmpty) {
    ASSERT_TRUE(initWith(R"({
        "appid_ios": "id-ios", "stat_ios": "stat-ios", "stat_ios_channel": "chan-ios",
        "stat_android": "stat-android", "extra": "ignored"})"));
    AppSettingsJson j = AppSettings::getInstance()->getJson();
    EXPECT_EQ(j.appidIos, "id-ios");
    EXPECT_EQ(j.statIos, "stat-ios");
    EXPECT_EQ(j.statIosChannel, "chan-ios");
    EXPECT_EQ(j.statAndroid, "stat-android");
    EXPECT_EQ(j.statAndroidChannel, "");
    expectAdUnits(j);

    ASSERT_TRUE(initWith(R"({
        "appid_ios": 42, "stat_ios": null, "stat_ios_channel": ["x"],
        "stat_android": "stat-android", "stat_android_channel": "中文"})"));
    j = AppSettings::getInstance()->getJson();
    EXPECT_EQ(j.appidIos, "");
    EXPECT_EQ(j.statIos, "");
    EXPECT_EQ(j.statIosChannel, "");
    EXPECT_EQ(j.statAndroid, "stat-android");
    EXPECT_EQ(j.statAndroidChannel, "中文");
}

TEST_F(AppSettingsTest, GetJsonHandsOutACopy) {
    ASSERT_TRUE(initWith(kFiveMembers));
    AppSettingsJson j = AppSettings::getInstance()->getJson();
    j.statAndroid = "changed";
    EXPECT_EQ(AppSettings::getInstance()->getJson().statAndroid, "stat-android");
}

// An empty text is refused, because all_of alone would accept it.
bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The ad network's form: a publisher identifier ("ca-app-pub-" and sixteen
// digits), "/", a ten-digit unit number.
bool isAdUnitId(const std::string& id) {
    const std::string prefix = "ca-app-pub-";
    const auto slash = id.find('/');
    // This check has to come before the substr below. The prefix contains no slash, so once it
    // matches, the slash lies at index 11 or later and the subtraction cannot wrap around.
    if (id.compare(0, prefix.size(), prefix) != 0 || slash == std::string::npos) return false;
    const std::string publisher = id.substr(prefix.size(), slash - prefix.size());
    const std::string unit = id.substr(slash + 1);
    // With 11 characters of prefix and 16 digits the slash sits at index 27. A second slash would
    // end up in the unit and fail the digit check.
    return publisher.size() == 16 && allDigits(publisher) && unit.size() == 10 && allDigits(unit);
}

TEST(AppSettingsBuild, IdentifiersHaveTheAdNetworkFormAndTheAddressIsOne) {
    for (const char* id :
         {VOCALINO_IOS_BANNER_AD_UNIT_ID, VOCALINO_IOS_SECOND_AD_UNIT_ID,
          VOCALINO_ANDROID_BANNER_AD_UNIT_ID, VOCALINO_ANDROID_SECOND_AD_UNIT_ID}) {
        EXPECT_TRUE(isAdUnitId(id)) << id;
    }
    // The unit here has nine digits, one short; the next identifier has a hyphen where the slash
    // belongs.
    EXPECT_FALSE(isAdUnitId("ca-app-pub-3940256099942544/630097811"));
    EXPECT_FALSE(isAdUnitId("ca-app-pub-3940256099942544-6300978111"));
    const std::string mail = AppSettings::getInstance()->feekbackEmail();
    EXPECT_EQ(mail, VOCALINO_FEEDBACK_EMAIL);
    const auto at = mail.find('@');
    // Has to stop the test: without an at sign, at + 1 would wrap to 0 and the searches below
    // would mean nothing.
    ASSERT_NE(at, std::string::npos) << mail;
    EXPECT_GT(at, 0u) << mail;
    EXPECT_EQ(mail.find('@', at + 1), std::string::npos) << mail;
    EXPECT_NE(mail.find('.', at), std::string::npos) << mail;
}

// Parses the file from the source tree with its own JsonDocument and then through AppSettings, so
// a member name that the two disagree on would show. The texts themselves are free to change.
TEST(AppSettingsShipped, ShippedFileHoldsTheFiveStringMembers) {
    testsupport::TestEngineContext engine;
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(VOCALINO_SOURCE_DIR) + "/resources");
    const std::string text = files.getStringFromFile("app_publish/app_settings_json.txt");
    engine::JsonDocument doc;
    ASSERT_TRUE(doc.parse(text)) << doc.getParseError();
    ASSERT_TRUE(doc.isObject());
    for (const char* m :
         {"appid_ios", "stat_ios", "stat_ios_channel", "stat_android", "stat_android_channel"}) {
        EXPECT_TRUE(doc.hasStringMember(m)) << m;
    }
    engine::LogCapture capture;
    EXPECT_TRUE(AppSettings::getInstance()->init());
    EXPECT_FALSE(capture.contains("json error"));
    EXPECT_EQ(AppSettings::getInstance()->getJson().statAndroidChannel,
              doc.getString("stat_android_channel"));
}

// ---- the first getInstance, each in a fresh process ---------------------

// Returns "" when all holds, else what failed.
std::string firstCallFromManyThreads() {
    testsupport::TempFolder root;
    // Broken on purpose: each read of such a file logs one error line, so counting those lines
    // counts the reads.
    root.write(kFile, "not json");
    engine::FileUtils::getInstance().setResourceRoot(root.path());
    engine::LogCapture capture;

    const int kThreads = 8;
    std::promise<void> start;
    // Holds all threads at the same point until set_value, so that their first calls overlap as
    // much as possible.
    std::shared_future<void> go = start.get_future().share();
    // Sized before the threads start, so each writes its own slot without a lock and the vector
    // does not move under them.
    std::vector<AppSettings*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&, i] {
            go.wait();
            got[i] = AppSettings::getInstance();
        });
    }
    start.set_value();
    // All threads have to finish before their slots and the log are read.
    for (auto& t : threads) t.join();

    for (AppSettings* p : got) {
        if (!p || p != got[0]) return "threads saw different settings objects";
    }
    const auto lines = capture.lines();
    const auto reads = std::count(lines.begin(), lines.end(), jsonErrorLine("not json"));
    if (reads != 1) return "file read " + std::to_string(reads) + " times";
    return "";
}

std::string laterCallsDoNotReadAgain() {
    testsupport::TempFolder root;
    root.write(kFile, kFiveMembers);
    engine::FileUtils::getInstance().setResourceRoot(root.path());
    AppSettings* first = AppSettings::getInstance();
    if (first->getJson().statAndroid != "stat-android") return "first call did not read the file";
    // The file changes between the two calls, so a second read would be seen as "new".
    root.write(kFile, R"({"stat_android": "new"})");
    AppSettings* second = AppSettings::getInstance();
    if (second != first) return "second call made another object";
    if (second->getJson().statAndroid != "stat-android") return "second call read the file again";
    return "";
}

// Turns a result into the end of the child process: status 0 for an empty text, else status 1 with
// the reason on stderr, where googletest picks it up for its failure message.
void exitWith(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::exit(1);
    }
    std::exit(0);
}

TEST(AppSettingsFirstUse, TwoThreadsArrivingTogetherGetOneObjectAndOneRead) {
    // In this style googletest starts the test program afresh for the child, so no settings object
    // exists there yet. A plain fork would carry over one made by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call stands inside the macro's statement, so it runs in the child and not in the parent.
    EXPECT_EXIT(exitWith(firstCallFromManyThreads()), ::testing::ExitedWithCode(0), "");
}

TEST(AppSettingsFirstUse, FileIsReadOncePerProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWith(laterCallsDoNotReadAgain()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
