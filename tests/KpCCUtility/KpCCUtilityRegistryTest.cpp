// The helper library over a Java side of native functions, as a host
// without a VM runs it: the same calls, the same arguments and the same
// failure path as over JNI (KpCCUtilityJavaTest, KpCCAdTest).
#include "KpCCUtility/KpCCAd.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaFunctionRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Value = engine::JavaFunctionRegistry::Value;

// The class path is part of the lookup key and must be spelt as the library spells it. Failure
// lines in the log show only the last segment, as in "FAIL: AdWrapper - jniAdmobStop".
const char kUtility[] = "kp/KpCCUtility/KpCCUtility";
const char kAdWrapper[] = "kp/AdWrapper/AdWrapper";

std::string quoted(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f).substr(0, 5);
    if (const auto* items = std::get_if<std::vector<std::string>>(&v)) {
        std::string out = "[";
        // out already holds "[", so a size above 1 means an item has been written and a comma is
        // due.
        for (const auto& item : *items) out += (out.size() > 1 ? ", \"" : "\"") + item + "\"";
        return out + "]";
    }
    return "?";
}

// Puts a registry of recording functions in the place of the Java side. The library calls them
// through JavaBridge, each adds a line to calls_, and the observer collects the reference events
// in references_.
class KpCCUtilityRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = std::make_shared<engine::JavaFunctionRegistry>();
        // What a host's native Java side answers.
        const struct {
            const char* cls;
            const char* name;
            const char* signature;
            Value answer;
        } natives[] = {
            {kUtility, "vibrate", "(F)V", Value()},
            {kUtility, "sendEmail", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             Value()},
            {kUtility, "exitAndroid", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             Value()},
            {kUtility, "openUrl", "(Ljava/lang/String;)V", Value()},
            {kUtility, "getAppName", "()Ljava/lang/String;", std::string("Vocalino")},
            {kUtility, "getAppVersionName", "()Ljava/lang/String;", std::string("1.0.0")},
            {kAdWrapper, "jniDip2Px", "(F)F", 2000.0f},
            {kAdWrapper, "jniAdmobRequest", "(FFFFFFFFLjava/lang/String;)V", Value()},
        };
        for (const auto& n : natives) {
            const std::string name = n.name;
            const Value answer = n.answer;
            // A refused registration ends SetUp with a fatal failure, so the test body is not run
            // against a half-filled registry. The handler captures this and must not be called
            // once the fixture is gone; name and answer are captured by value because the loop
            // variables end with each pass.
            ASSERT_TRUE(registry_->registerFunction(
                n.cls, n.name, n.signature, [this, name, answer](const std::vector<Value>& args) {
                    // Builds text such as vibrate(0.250). One string per call lets a test check
                    // function, arguments and order with a single comparison.
                    std::string call = name + "(";
                    for (std::size_t i = 0; i < args.size(); ++i) {
                        call += (i ? ", " : "") + quoted(args[i]);
                    }
                    calls_.push_back(call + ")");
                    return Value(answer);  // a copy for each call
                }));
        }
        engine::JavaBridge::setJavaSide(registry_);
        // The observer is shared by the whole process, so the previous one is kept and put back in
        // TearDown. Otherwise later events would reach a lambda holding a dead fixture.
        previousObserver_ = engine::JavaLocalRef::setObserver(
            [this](const std::string& event) { references_.push_back(event); });
    }
    void TearDown() override {
        engine::JavaLocalRef::setObserver(previousObserver_);
        // Detaches the registry, whose handlers point at this fixture, before the fixture is
        // destroyed.
        engine::JavaBridge::setJavaSide(nullptr);
    }

    std::shared_ptr<engine::JavaFunctionRegistry> registry_;
    std::vector<std::string> calls_;
    std::vector<std::string> references_;
    engine::JavaLocalRef::Observer previousObserver_;
};

// One parameter of the suite: what to call, the text it must return and the native calls it must
// cause. Functions without a result return an empty string from their lambda so that they share
// the same check.
struct Call {
    const char* name;
    std::function<std::string()> call;
    std::string result;
    std::vector<std::string> recorded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Call& c, std::ostream* os) { *os << c.name; }

class KpCCUtilityRegistryCallTest : public KpCCUtilityRegistryTest,
                                    public ::testing::WithParamInterface<Call> {};

TEST_P(KpCCUtilityRegistryCallTest, ReachesTheNativeFunctionWithTheArgumentsInOrder) {
    // Capture starts before the call, because the success path must log nothing.
    engine::LogCapture log;
    EXPECT_EQ(GetParam().call(), GetParam().result);
    EXPECT_EQ(calls_, GetParam().recorded);
    EXPECT_THAT(log.lines(), IsEmpty());
    int live = 0;
    // rfind with position 0 is a "starts with" test. An event that begins with "new " counts up
    // and any other counts down, so zero means that as many local references were released as
    // created.
    for (const auto& e : references_) live += e.rfind("new ", 0) == 0 ? 1 : -1;
    EXPECT_EQ(live, 0) << ::testing::PrintToString(references_);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits or underscores. Two cases expect getAppName(), since the display name and the store name
// come from the same native function. The openUrl case expects true although its native function
// returns nothing: reaching it counts as success.
INSTANTIATE_TEST_SUITE_P(
    Calls, KpCCUtilityRegistryCallTest,
    ::testing::Values(
        Call{"vibrate",
             [] {
                 KpCCUtility::vibrate(0.25f);
                 return std::string();
             },
             "",
             {"vibrate(0.250)"}},
        Call{"sendEmail",
             [] {
                 // The body ends in a character of four UTF-8 bytes, which must arrive unchanged.
                 // The two addresses must arrive as one list argument, not as two strings.
                 KpCCUtility::sendEmail({"a@example.org", "b@example.org"}, "Subject",
                                        "Body \xF0\x9F\x98\x80");
                 return std::string();
             },
             "",
             {"sendEmail([\"a@example.org\", \"b@example.org\"], \"Subject\", \"Body "
              "\xF0\x9F\x98\x80\")"}},
        Call{"exitAndroid",
             [] {
                 KpCCUtility::exitAndroid("\xE5\x86\x8D\xE6\x8C\x89", "OK", "Cancel");
                 return std::string();
             },
             "",
             {"exitAndroid(\"\xE5\x86\x8D\xE6\x8C\x89\", \"OK\", \"Cancel\")"}},
        Call{"openUrl",
             [] { return std::string(KpCCUtility::openUrl("https://example.org/") ? "t" : "f"); },
             "t",
             {"openUrl(\"https://example.org/\")"}},
        Call{"getBundleDisplayName",
             [] { return KpCCUtility::getBundleDisplayName(); },
             "Vocalino",
             {"getAppName()"}},
        Call{"getAppNameInStore",
             [] { return KpCCUtility::getAppNameInStore(); },
             "Vocalino",
             {"getAppName()"}},
        Call{"getBundleVersion",
             [] { return KpCCUtility::getBundleVersion(); },
             "1.0.0",
             {"getAppVersionName()"}},
        Call{"adRequest",
             [] {
                 // Eight different numbers make any swap of rects or fields visible: each rect is
                 // passed as x, y, width, height, the first rect before the second.
                 KpCCAd::request(engine::Rect(1, 2, 3, 4), engine::Rect(5, 6, 7, 8), "unit-1");
                 return std::string();
             },
             "",
             {"jniAdmobRequest(1.000, 2.000, 3.000, 4.000, 5.000, 6.000, 7.000, 8.000, "
              "\"unit-1\")"}}),
    [](const ::testing::TestParamInfo<Call>& info) { return info.param.name; });

// None of the three native functions is in the registry. Each call must log one line with class
// and method, in call order, and return normally; the string getter gives an empty string.
TEST_F(KpCCUtilityRegistryTest, AFunctionTheHostDidNotRegisterTakesTheFailurePath) {
    engine::LogCapture log;
    EXPECT_EQ(KpCCUtility::getBundleIdentifier(), "");
    KpCCUtility::openAndroidAppOrStore("a", "b");
    KpCCAd::stop();
    EXPECT_THAT(log.lines(), ElementsAre("FAIL: KpCCUtility - getAppPackageName",
                                         "FAIL: KpCCUtility - openAndroidAppOrStore",
                                         "FAIL: AdWrapper - jniAdmobStop"));
    EXPECT_THAT(calls_, IsEmpty());
    // A failed lookup must come before any argument is converted: even the call with two strings
    // creates no local reference.
    EXPECT_THAT(references_, IsEmpty());
}

TEST_F(KpCCUtilityRegistryTest, BannerSizeIsMeasuredThroughTheNativeConversion) {
    // A 1080x1920 frame and a chosen resolution are in place before the ad size is measured.
    engine::Director::getInstance().setFrameSize(engine::Size(1080, 1920));
    KpCCUtility::resetResolution_X2_SHOW_ALL();
    engine::Size adSize;
    engine::Size adDesignSize;
    KpCCAd::suggestAdSize(adSize, adDesignSize);
    // 2000 pixels for every dip fits no tier: the smallest is taken.
    EXPECT_EQ(adSize, engine::Size(320, 50));
    // Three tiers are tried from large to small, 728x90, 468x60 and 320x50, with width converted
    // before height. The smallest is converted too, although it is taken whether it fits or not.
    EXPECT_THAT(calls_, ElementsAre("jniDip2Px(728.0)", "jniDip2Px(90.00)", "jniDip2Px(468.0)",
                                    "jniDip2Px(60.00)", "jniDip2Px(320.0)", "jniDip2Px(50.00)"));
}

}  // namespace
