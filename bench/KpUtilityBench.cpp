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

}  // namespace

BENCHMARK_CAPTURE(BM_StringToDouble, thousands, "1,234,567.5");
BENCHMARK_CAPTURE(BM_StringToDouble, third, "0.333333333333333");
BENCHMARK_CAPTURE(BM_StringToDouble, exponent, "1.23456789012346e+17");

BENCHMARK_CAPTURE(BM_DoubleToString, plain, 1234567.5);
BENCHMARK_CAPTURE(BM_DoubleToString, third, 1.0 / 3.0);
BENCHMARK_CAPTURE(BM_DoubleToString, exponent, 123456789012345678.0);

BENCHMARK_CAPTURE(BM_RoundTrip, third, 1.0 / 3.0);
