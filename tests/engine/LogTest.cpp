#include "engine/base/Log.h"

#include "engine/base/Assert.h"
#include "engine/base/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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

// A filter sees the format, not the line, and what it refuses never reaches
// the sink; without one every line does again.
TEST(Log, AFilterDropsLinesBeforeTheyAreFormatted) {
    engine::LogCapture capture;
    std::vector<std::string> asked;
    engine::Log::setFilter([&asked](const char* format) {
        asked.emplace_back(format);
        return std::string(format).rfind("Warning", 0) == 0;
    });
    engine::Log::print("expression:[%s]", "1 + 1");
    engine::Log::print("Warning: %d", 7);
    engine::Log::printWithPriority(engine::Log::Info, "tag", "body %d", 1);
    engine::Log::setFilter(nullptr);
    engine::Log::print("expression:[%s]", "2");
    EXPECT_EQ(asked, (std::vector<std::string>{"expression:[%s]", "Warning: %d", "body %d"}));
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Warning: 7", "expression:[2]"}));
}

TEST(Log, LongLinesAreNotTruncated) {
    engine::LogCapture capture;
    std::string big(5000, 'x');
    engine::Log::print("%s!", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].size(), 5001u);
}

// Another thread may log while a capture goes away; its line must land in
// live memory (the sanitizer build catches a line written into a freed one).
TEST(Log, CapturesMayComeAndGoWhileAnotherThreadLogs) {
    std::atomic<int> outer{0};
    auto previous = engine::Log::setSink([&](const std::string&) { ++outer; });
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop) engine::Log::print("from the other thread");
    });
    int seen = 0;
    for (int i = 0; i < 20000; ++i) {
        engine::LogCapture capture;
        engine::Log::print("mine %d", i);
        seen += capture.count("mine ");
    }
    stop = true;
    logger.join();
    engine::Log::setSink(std::move(previous));
    EXPECT_EQ(seen, 20000) << "each capture saw its own line";
}

TEST(Log, CaptureCountsMatchingLines) {
    engine::LogCapture capture;
    engine::Log::print("a warning");
    engine::Log::print("another warning");
    engine::Log::print("fine");
    EXPECT_EQ(capture.count("warning"), 2);
    EXPECT_EQ(capture.count("nothing"), 0);
    capture.clear();
    EXPECT_EQ(capture.count("warning"), 0);
}

}  // namespace
