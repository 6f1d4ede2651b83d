#include "engine/base/Log.h"

#include "engine/base/Assert.h"
#include "engine/base/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A sink with state of its own and no lock, as a host writes one: lines
// from many threads reach it one at a time and whole (the thread sanitizer
// build also catches two writes at once), and once it is replaced it is not
// called any more, so the host may drop what it uses.
TEST(Log, TheSinkIsCalledForOneLineAtATimeAndNotAfterItIsReplaced) {
    struct Unguarded {
        std::vector<std::string> lines;
        int inside = 0;
        int most = 0;
        bool replaced = false;
        bool calledAfter = false;
    } s;
    auto previous = engine::Log::setSink([&s](const std::string& line) {
        if (s.replaced) s.calledAfter = true;
        s.most = std::max(s.most, ++s.inside);
        s.lines.push_back(line);
        std::this_thread::yield();  // a slow sink: another thread would overtake it
        --s.inside;
    });
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::atomic<int> finished{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &finished, &stop] {
            for (int i = 0; i < kLines; ++i) engine::Log::print("thread %d line %d", t, i);
            ++finished;
            while (!stop) engine::Log::print("after");
        });
    }
    while (finished < kThreads) std::this_thread::yield();
    engine::Log::setSink([](const std::string&) {});
    s.replaced = true;  // no lock: nothing may call the old sink any more
    stop = true;
    for (auto& t : threads) t.join();
    engine::Log::setSink(std::move(previous));
    EXPECT_EQ(s.most, 1) << "two threads were in the sink at once";
    EXPECT_FALSE(s.calledAfter);
    const auto numbered = std::count_if(s.lines.begin(), s.lines.end(), [](const std::string& l) {
        return l.rfind("thread ", 0) == 0;
    });
    EXPECT_EQ(numbered, kThreads * kLines);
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
