// ResampleBitmap per filter and engine: a 12-megapixel photo to 640 on its longer side,
// a same-size pass and a 2x enlargement. Megapixels are counted on the source.
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_passes.h"

#include "benchmarks/picture/benchmark_pictures.h"

#include <benchmark/benchmark.h>

#include <string>

namespace pictoraft::benchmarks {
namespace {

using resample::Engine;

struct Case {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
};

constexpr Case cases[] = {
    {"12MP_to_640", 4000, 3000, 640, 480},
    {"same_size_1MP", 1200, 900, 1200, 900},
    {"enlarge_2x", 640, 480, 1280, 960},
};

void ResampleCase(benchmark::State& state, Case c, int filter, Engine engine) {
    static Bitmap source;
    if (source.width() != c.sourceWidth || source.height() != c.sourceHeight)
        source = NoisePicture(c.sourceWidth, c.sourceHeight);
    Bitmap destination(c.width, c.height);
    for (auto _ : state) {
        resample::ResampleWithEngine(engine, source, destination, filter);
        benchmark::DoNotOptimize(destination.data());
    }
    state.counters["source_MP/s"] = benchmark::Counter(
        static_cast<double>(c.sourceWidth) * c.sourceHeight * 1e-6 * state.iterations(),
        benchmark::Counter::kIsRate);
}

int RegisterAll() {
    for (const Case& c : cases)
        for (Engine engine : resample::AvailableEngines()) {
            // The scalar reference is slow; one filter per case is enough to compare.
            for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter) {
                if (engine == Engine::Scalar && filter != kFilterLanczos3) continue;
                if (filter == kFilterNone && engine != resample::FastestEngine()) continue;
                const std::string name = std::string("Resample/") + c.name + "/" +
                                         std::string(kResampleFilters[filter].name) + "/" +
                                         resample::EngineName(engine);
                benchmark::RegisterBenchmark(name.c_str(), ResampleCase, c, filter, engine)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    return 0;
}

const int registered = RegisterAll();

} // namespace
} // namespace pictoraft::benchmarks
