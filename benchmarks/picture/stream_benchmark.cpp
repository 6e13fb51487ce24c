// A 12-megapixel JPEG (baseline and progressive) to 640 x 480 with Lanczos3: decoding into
// a full bitmap and then resampling, against handing the decoder's rows to the
// resampler band by band. Both give the same bytes.
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pictoraft::benchmarks {
namespace {

// A photo-like picture: smooth colour fields with some grain, so the stream has a
// realistic size and the decoder realistic work.
const std::vector<std::uint8_t>& PhotoStream(bool progressive) {
    static const auto make = [](bool asProgressive) {
        Bitmap picture(4000, 3000);
        std::mt19937 random(7);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                std::uint8_t* pixel = picture.row(y) + 3 * x;
                const int grain = static_cast<int>(random() % 16);
                pixel[0] = static_cast<std::uint8_t>((x / 16 + grain) & 0xFF);
                pixel[1] = static_cast<std::uint8_t>((y / 12 + grain) & 0xFF);
                pixel[2] = static_cast<std::uint8_t>(((x + y) / 28 + grain) & 0xFF);
            }
        return EncodeJpeg(picture, asProgressive);
    };
    static const std::vector<std::uint8_t> baseline = make(false);
    static const std::vector<std::uint8_t> progressiveStream = make(true);
    return progressive ? progressiveStream : baseline;
}

void DecodeThenResample(benchmark::State& state) {
    const auto& stream = PhotoStream(state.range(0) != 0);
    for (auto _ : state) {
        Bitmap source = DecodeJpeg(stream);
        Bitmap destination(640, 480);
        ResampleBitmap(source, destination, kFilterLanczos3);
        benchmark::DoNotOptimize(destination.data());
    }
}

void DecodeResampledInBands(benchmark::State& state) {
    const auto& stream = PhotoStream(state.range(0) != 0);
    for (auto _ : state) {
        Bitmap destination = DecodeJpegResampled(stream, 640, 480, kFilterLanczos3);
        benchmark::DoNotOptimize(destination.data());
    }
}

BENCHMARK(DecodeThenResample)
    ->ArgName("progressive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeResampledInBands)
    ->ArgName("progressive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pictoraft::benchmarks
