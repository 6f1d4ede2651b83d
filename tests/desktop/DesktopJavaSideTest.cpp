#include "desktop/DesktopJavaSide.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaFunctionRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocalino {
namespace {

// The app's own calls, as the panels and the back key make them, answered
// by the desktop's native Java side.
class DesktopJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopJavaSide::Requests requests;
        requests.showToast = [this](const std::string& text) { toasts.push_back(text); };
        requests.quit = [this] { ++quits; };
        requests.now = [this] { return now; };
        engine::JavaBridge::setJavaSide(DesktopJavaSide::create(requests));
    }
    void TearDown() override { engine::JavaBridge::setJavaSide(nullptr); }
    void back() { KpCCUtility::exitAndroid("Press again to exit", "OK", "Cancel"); }

    engine::LogCapture log;
    std::vector<std::string> toasts;
    int quits = 0;
    double now = 100.0;
};

TEST_F(DesktopJavaSideTest, AnswersTheNameAndVersionTheJarGives) {
    EXPECT_EQ(KpCCUtility::getBundleDisplayName(), "Vocalino");
    EXPECT_EQ(KpCCUtility::getAppNameInStore(), "Vocalino");
    EXPECT_EQ(KpCCUtility::getBundleVersion(), VOCALINO_VERSION);
    EXPECT_EQ(KpCCUtility::getBundleIdentifier(), VOCALINO_PACKAGE_NAME);
    EXPECT_FALSE(log.contains("FAIL: KpCCUtility"));
}

TEST_F(DesktopJavaSideTest, SecondBackWithinTwoSecondsQuits) {
    const struct {
        std::vector<double> pressesAt;  // seconds after the first
        int toasts;
        int quits;
    } cases[] = {
        {{0}, 1, 0},           {{0, 1.5}, 1, 1}, {{0, 2.0}, 1, 1},  // two seconds still count
        {{0, 2.5}, 2, 0},                                           // too late: a first press again
        {{0, 2.5, 3.0}, 2, 1},  // ... which the next one confirms
        {{0, 1, 1.5}, 2, 1},    // after quitting, the flow starts over
    };
    for (const auto& c : cases) {
        SetUp();
        toasts.clear();
        quits = 0;
        for (double at : c.pressesAt) {
            now = 100.0 + at;
            back();
        }
        EXPECT_EQ(static_cast<int>(toasts.size()), c.toasts) << c.pressesAt.size();
        EXPECT_EQ(quits, c.quits) << c.pressesAt.size();
        for (const auto& t : toasts) EXPECT_EQ(t, "Press again to exit");
    }
}

}  // namespace
}  // namespace vocalino
