// Where the time of one photo goes in pictoraft-cli's resize (Lanczos3, longer side 640,
// sharpened, quality 90): each stage timed on its own, best of a few runs, one thread.
// Usage: photo_stages PHOTO.jpg...
#include "pictoraft/batch/new_size.h"
#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_contributions.h"
#include "pictoraft/picture/resample_passes.h"
#include "pictoraft/picture/resample_stream.h"
#include "pictoraft/picture/sharpen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace pictoraft::benchmarks {
namespace {

constexpr int repeats = 5;
constexpr int targetSize = 640;

double BestMilliseconds(const std::function<void()>& stage) {
    double best = 1e300;
    for (int run = 0; run < repeats; ++run) {
        const auto start = std::chrono::steady_clock::now();
        stage();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The decoder alone, rows into one reused band: what the streaming path cannot avoid.
void DecodeIntoBand(std::span<const std::uint8_t> stream) {
    JpegBandDecoder decoder(stream);
    Bitmap band(decoder.width(), ResampleStream::kBandRows, decoder.format());
    std::vector<std::uint8_t*> rows;
    for (int r = 0; r < band.height(); ++r)
        rows.push_back(band.row(r));
    while (decoder.RowsRead() < decoder.height())
        decoder.ReadRows(rows);
    decoder.finish();
}

struct Stages {
    double read, decodeFull, decodeBands, horizontal, vertical, streamed, sharpen, encode;
};

Stages Measure(const std::filesystem::path& path) {
    const auto engine = resample::FastestEngine();
    const ResampleFilter& filter = kResampleFilters[kFilterLanczos3];
    Stages s{};
    std::vector<std::uint8_t> bytes;
    s.read = BestMilliseconds([&] { bytes = ReadWholeFile(path); });
    const JpegHeader header = ReadJpegHeader(bytes);
    const PictureSize size = PlanResize({header.width, header.height}, targetSize).size;

    Bitmap source;
    s.decodeFull = BestMilliseconds([&] { source = DecodeJpeg(bytes); });
    source.ToBgr24();
    s.decodeBands = BestMilliseconds([&] { DecodeIntoBand(bytes); });

    Bitmap work(size.width, source.height());
    const resample::ContributionLists columns(filter, source.width(), size.width);
    s.horizontal = BestMilliseconds(
        [&] { resample::HorizontalPass(engine, source, work, columns, 0, source.height()); });
    Bitmap resized(size.width, size.height);
    const resample::ContributionLists rows(filter, source.height(), size.height);
    s.vertical = BestMilliseconds(
        [&] { resample::VerticalPass(engine, work, resized, rows, 0, size.height); });

    s.streamed = BestMilliseconds(
        [&] { resized = DecodeJpegResampled(bytes, size.width, size.height, kFilterLanczos3); });
    s.sharpen = BestMilliseconds([&] {
        Bitmap copy = resized;
        SharpenBitmap(copy, kResizeSharpenAlpha);
    });
    s.encode = BestMilliseconds([&] { EncodeJpeg(resized, header.progressive); });
    std::printf("%-40.40s %5.1fMP %-4s %6.1f %7.1f %7.1f %6.1f %6.1f %8.1f %6.1f %6.1f\n",
                path.filename().string().c_str(), header.width * 1e-6 * header.height,
                header.progressive ? "prog" : "base", s.read, s.decodeFull, s.decodeBands,
                s.horizontal, s.vertical, s.streamed, s.sharpen, s.encode);
    return s;
}

} // namespace
} // namespace pictoraft::benchmarks

int main(int argc, char** argv) {
    using namespace pictoraft::benchmarks;
    std::printf("milliseconds, best of %d; decode: full bitmap / into one band; streamed: decode + "
                "both passes\n",
                repeats);
    std::printf("%-40s %7s %-4s %6s %7s %7s %6s %6s %8s %6s %6s\n", "photo", "size", "", "read",
                "decode", "bands", "horiz", "vert", "streamed", "sharp", "encode");
    Stages total{};
    for (int i = 1; i < argc; ++i) {
        const Stages s = Measure(argv[i]);
        total.read += s.read;
        total.decodeFull += s.decodeFull;
        total.decodeBands += s.decodeBands;
        total.horizontal += s.horizontal;
        total.vertical += s.vertical;
        total.streamed += s.streamed;
        total.sharpen += s.sharpen;
        total.encode += s.encode;
    }
    std::printf("%-40s %7s %-4s %6.1f %7.1f %7.1f %6.1f %6.1f %8.1f %6.1f %6.1f\n", "total", "", "",
                total.read, total.decodeFull, total.decodeBands, total.horizontal, total.vertical,
                total.streamed, total.sharpen, total.encode);
    return 0;
}
