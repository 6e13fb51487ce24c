#include "pictoraft/picture/sharpen.h"

#include "benchmarks/picture/benchmark_pictures.h"

#include <benchmark/benchmark.h>

namespace pictoraft::benchmarks {
namespace {

void Sharpen(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bitmap picture = NoisePicture(width, height);
    for (auto _ : state) {
        SharpenBitmap(picture, 2.0f);
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(width) * height * 1e-6 * state.iterations(),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(Sharpen)->Args({640, 480})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pictoraft::benchmarks
