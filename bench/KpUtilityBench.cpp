#include "KpUtility/KpDecimal.h"
#include "KpUtility/KpUtility.h"

#include <benchmark/benchmark.h>

#include <string>

// The calculator converts every operand and intermediate result through these
// two functions, so their cost is paid several times per key press.

namespace {

void BM_StringToDouble(benchmark::State& state, const char* text) {
    const std::string input(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(KpUtility::stringToDouble(input, 0));
    }
}

void BM_DoubleToString(benchmark::State& state, double value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(KpUtility::doubleToString(value, 0));
    }
}

// What one evaluation step does with its result: write it, read it back.
void BM_RoundTrip(benchmark::State& state, double value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(KpUtility::stringToDouble(KpUtility::doubleToString(value, 0), 0));
    }
}

// One exact evaluation step: read both texts, operate, round, write.
void BM_DecimalStep(benchmark::State& state, const char* a, const char* op, const char* b) {
    const std::string x(a), o(op), y(b);
    std::string text;
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KpDecimal::calculate(x, o, y, text, value));
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_StringToDouble, thousands, "1,234,567.5");
BENCHMARK_CAPTURE(BM_StringToDouble, third, "0.333333333333333");
BENCHMARK_CAPTURE(BM_StringToDouble, exponent, "1.23456789012346e+17");

BENCHMARK_CAPTURE(BM_DoubleToString, plain, 1234567.5);
BENCHMARK_CAPTURE(BM_DoubleToString, third, 1.0 / 3.0);
BENCHMARK_CAPTURE(BM_DoubleToString, exponent, 123456789012345678.0);

BENCHMARK_CAPTURE(BM_RoundTrip, third, 1.0 / 3.0);

BENCHMARK_CAPTURE(BM_DecimalStep, smallPlus, "6", "+", "42");
BENCHMARK_CAPTURE(BM_DecimalStep, cancellation, "10000000.1", "-", "10000000");
BENCHMARK_CAPTURE(BM_DecimalStep, thirdTimes, "0.333333333333333", "*", "1234567.89");
BENCHMARK_CAPTURE(BM_DecimalStep, divide, "2", "/", "3");
BENCHMARK_CAPTURE(BM_DecimalStep, exponent, "1.23456789012346e+17", "/", "9.87654321e-05");
