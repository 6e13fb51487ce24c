// Chooses the engine and drives the vector kernels over strips and rows.
#include "pictoraft/picture/resample_passes.h"

#include "pictoraft/picture/resample_simd.h"

#include <algorithm>

namespace pictoraft::resample {

namespace {

struct VectorKernels {
    HorizontalStripKernel horizontalStrip;
    VerticalRowKernel verticalRow;
    std::size_t minimumRowBytes; // the row kernels read windows of this many bytes
};

VectorKernels KernelsFor(Engine engine) {
    if (engine == Engine::Avx2) return {HorizontalStripAvx2, VerticalRowAvx2, 32};
    return {HorizontalStripSse2, VerticalRowSse2, 16};
}

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Strips of kStripRows rows; a short last strip repeats its last row in the spare lanes
// and writes back only its own rows.
void HorizontalBandVector(const VectorKernels& kernels, const ContributionLists& columns,
                          std::size_t sourceRowBytes, std::uint8_t* strip, std::uint8_t* result,
                          const std::uint8_t* const* sourceRows, std::uint8_t* const* workRows,
                          int rowCount) {
    const std::size_t workBytes = 3 * static_cast<std::size_t>(columns.DestinationSize());
    const ListsView view{columns.entries(), columns.ends(), columns.DestinationSize()};
    for (int first = 0; first < rowCount; first += kStripRows) {
        const int stripCount = std::min(kStripRows, rowCount - first);
        const std::uint8_t* in[kStripRows];
        std::uint8_t* out[kStripRows];
        for (int r = 0; r < kStripRows; ++r) {
            in[r] = sourceRows[first + std::min(r, stripCount - 1)];
            out[r] = workRows[first + std::min(r, stripCount - 1)];
        }
        TransposeIntoStrip(in, sourceRowBytes, strip);
        kernels.horizontalStrip(strip, view, result);
        TransposeFromStrip(result, workBytes, stripCount, out);
    }
}

void VerticalPassVector(const VectorKernels& kernels, const Bitmap& work, Bitmap& destination,
                        const ContributionLists& rows, int firstRow, int endRow) {
    const std::size_t rowBytes = work.stride();
    for (int i = firstRow; i < endRow; ++i) {
        const auto list = rows[i];
        kernels.verticalRow(work.data(), rowBytes, list.data(), list.size(), rowBytes,
                            destination.row(i));
    }
}

void HorizontalBandScalar(const ContributionLists& columns, const std::uint8_t* const* sourceRows,
                          std::uint8_t* const* workRows, int rowCount) {
    for (int r = 0; r < rowCount; ++r) {
        const std::uint8_t* in = sourceRows[r];
        std::uint8_t* out = workRows[r];
        for (int i = 0; i < columns.DestinationSize(); ++i) {
            float blue = 0.0f, green = 0.0f, red = 0.0f;
            for (const Contribution& entry : columns[i]) {
                const std::uint8_t* pixel = in + 3 * static_cast<std::size_t>(entry.sourceIndex);
                blue = blue + entry.weight * static_cast<float>(pixel[0]);
                green = green + entry.weight * static_cast<float>(pixel[1]);
                red = red + entry.weight * static_cast<float>(pixel[2]);
            }
            out[3 * i] = ChannelByte(blue);
            out[3 * i + 1] = ChannelByte(green);
            out[3 * i + 2] = ChannelByte(red);
        }
    }
}

void VerticalPassScalar(const Bitmap& work, Bitmap& destination, const ContributionLists& rows,
                        int firstRow, int endRow) {
    const std::size_t rowBytes = work.stride();
    for (int i = firstRow; i < endRow; ++i) {
        std::uint8_t* out = destination.row(i);
        const auto list = rows[i];
        for (std::size_t b = 0; b < rowBytes; ++b) {
            float sum = 0.0f;
            for (const Contribution& entry : list)
                sum = sum + entry.weight * static_cast<float>(work.row(entry.sourceIndex)[b]);
            out[b] = ChannelByte(sum);
        }
    }
}

} // namespace

std::vector<Engine> AvailableEngines() {
    std::vector<Engine> engines{Engine::Scalar, Engine::Sse2};
    if (ProcessorHasAvx2()) engines.push_back(Engine::Avx2);
    return engines;
}

Engine FastestEngine() {
    static const Engine fastest = ProcessorHasAvx2() ? Engine::Avx2 : Engine::Sse2;
    return fastest;
}

const char* EngineName(Engine engine) {
    switch (engine) {
    case Engine::Scalar:
        return "scalar";
    case Engine::Sse2:
        return "SSE2";
    case Engine::Avx2:
        return "AVX2";
    }
    return "?";
}

HorizontalBandPass::HorizontalBandPass(Engine engine, const ContributionLists& columns,
                                       std::size_t sourceRowBytes)
    : engine_(engine), columns_(columns), sourceRowBytes_(sourceRowBytes) {
    if (engine_ == Engine::Scalar) return;
    strip_.resize(sourceRowBytes * kStripRows);
    result_.resize(3 * static_cast<std::size_t>(columns.DestinationSize()) * kStripRows);
}

void HorizontalBandPass::run(const std::uint8_t* const* sourceRows, std::uint8_t* const* workRows,
                             int rowCount) {
    if (engine_ == Engine::Scalar)
        HorizontalBandScalar(columns_, sourceRows, workRows, rowCount);
    else
        HorizontalBandVector(KernelsFor(engine_), columns_, sourceRowBytes_, strip_.data(),
                             result_.data(), sourceRows, workRows, rowCount);
}

void HorizontalPass(Engine engine, const Bitmap& source, Bitmap& work,
                    const ContributionLists& columns, int firstRow, int endRow) {
    HorizontalBandPass pass(engine, columns, source.stride());
    const std::uint8_t* in[kStripRows];
    std::uint8_t* out[kStripRows];
    for (int y = firstRow; y < endRow; y += kStripRows) {
        const int rowCount = std::min(kStripRows, endRow - y);
        for (int r = 0; r < rowCount; ++r) {
            in[r] = source.row(y + r);
            out[r] = work.row(y + r);
        }
        pass.run(in, out, rowCount);
    }
}

void VerticalPass(Engine engine, const Bitmap& work, Bitmap& destination,
                  const ContributionLists& rows, int firstRow, int endRow) {
    const VectorKernels kernels = KernelsFor(engine);
    if (engine == Engine::Scalar || work.stride() < kernels.minimumRowBytes)
        VerticalPassScalar(work, destination, rows, firstRow, endRow);
    else
        VerticalPassVector(kernels, work, destination, rows, firstRow, endRow);
}

} // namespace pictoraft::resample
