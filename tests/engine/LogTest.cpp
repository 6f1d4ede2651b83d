#include "engine/Log.h"
#include "engine/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, CaptureSeesFormattedLinesAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    auto previous = engine::Log::setSink([&](const std::string& l) { outer.push_back(l); });
    {
        engine::LogCapture capture;
        engine::Log::print("error input: %s", "1.2.3");
        engine::Log::print("[%s], ret = %d, now = %.3f, end = %.3f", "a.wav", 7, 1.5, 2.25);
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0], "error input: 1.2.3");
        EXPECT_EQ(capture.lines()[1], "[a.wav], ret = 7, now = 1.500, end = 2.250");
    }
    engine::Log::print("after");
    engine::Log::setSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

TEST(Log, PriorityLineCarriesLetterAndTag) {
    engine::LogCapture capture;
    engine::Log::printWithPriority(engine::Log::Debug, "vocalino", "start %d", 1);
    engine::Log::printWithPriority(engine::Log::Error, "net", "x");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "D/vocalino: start 1");
    EXPECT_EQ(capture.lines()[1], "E/net: x");
}

int reachedAfterAssert(bool cond) {
    ENGINE_ASSERT(cond, "must hold");
    return 42;
}

TEST(Log, AssertReportsWhereAndGoesOn) {
    engine::LogCapture capture;
    EXPECT_EQ(reachedAfterAssert(true), 42);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(reachedAfterAssert(false), 42);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string line = capture.lines()[0];
    EXPECT_NE(line.find("LogTest.cpp"), std::string::npos);
    EXPECT_NE(line.find("reachedAfterAssert"), std::string::npos);
    EXPECT_NE(line.find("must hold"), std::string::npos);
    EXPECT_NE(line.find("line "), std::string::npos);
}

TEST(Log, LongLinesAreNotTruncated) {
    engine::LogCapture capture;
    std::string big(5000, 'x');
    engine::Log::print("%s!", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].size(), 5001u);
}

}  // namespace
