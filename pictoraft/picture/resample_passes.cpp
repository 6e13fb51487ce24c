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

VectorKernels kernelsFor(Engine engine) {
    if (engine == Engine::avx2) return {horizontalStripAvx2, verticalRowAvx2, 32};
    return {horizontalStripSse2, verticalRowSse2, 16};
}

bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Strips of stripRows rows; a short last strip repeats its last row in the spare lanes
// and writes back only its own rows.
void horizontalBandVector(const VectorKernels& kernels, const ContributionLists& columns,
                          std::size_t sourceRowBytes, std::uint8_t* strip, std::uint8_t* result,
                          const std::uint8_t* const* sourceRows, std::uint8_t* const* workRows,
                          int rowCount) {
    const std::size_t workBytes = 3 * static_cast<std::size_t>(columns.destinationSize());
    const ListsView view{columns.entries(), columns.ends(), columns.destinationSize()};
    for (int first = 0; first < rowCount; first += stripRows) {
        const int stripCount = std::min(stripRows, rowCount - first);
        const std::uint8_t* in[stripRows];
        std::uint8_t* out[stripRows];
        for (int r = 0; r < stripRows; ++r) {
            in[r] = sourceRows[first + std::min(r, stripCount - 1)];
            out[r] = workRows[first + std::min(r, stripCount - 1)];
        }
        transposeIntoStrip(in, sourceRowBytes, strip);
        kernels.horizontalStrip(strip, view, result);
        transposeFromStrip(result, workBytes, stripCount, out);
    }
}

void verticalPassVector(const VectorKernels& kernels, const Bitmap& work, Bitmap& destination,
                        const ContributionLists& rows, int firstRow, int endRow) {
    const std::size_t rowBytes = work.stride();
    for (int i = firstRow; i < endRow; ++i) {
        const auto list = rows[i];
        kernels.verticalRow(work.data(), rowBytes, list.data(), list.size(), rowBytes,
                            destination.row(i));
    }
}

void horizontalBandScalar(const ContributionLists& columns, const std::uint8_t* const* sourceRows,
                          std::uint8_t* const* workRows, int rowCount) {
    for (int r = 0; r < rowCount; ++r) {
        const std::uint8_t* in = sourceRows[r];
        std::uint8_t* out = workRows[r];
        for (int i = 0; i < columns.destinationSize(); ++i) {
            float blue = 0.0f, green = 0.0f, red = 0.0f;
            for (const Contribution& entry : columns[i]) {
                const std::uint8_t* pixel = in + 3 * static_cast<std::size_t>(entry.sourceIndex);
                blue = blue + entry.weight * static_cast<float>(pixel[0]);
                green = green + entry.weight * static_cast<float>(pixel[1]);
                red = red + entry.weight * static_cast<float>(pixel[2]);
            }
            out[3 * i] = channelByte(blue);
            out[3 * i + 1] = channelByte(green);
            out[3 * i + 2] = channelByte(red);
        }
    }
}

void verticalPassScalar(const Bitmap& work, Bitmap& destination, const ContributionLists& rows,
                        int firstRow, int endRow) {
    const std::size_t rowBytes = work.stride();
    for (int i = firstRow; i < endRow; ++i) {
        std::uint8_t* out = destination.row(i);
        const auto list = rows[i];
        for (std::size_t b = 0; b < rowBytes; ++b) {
            float sum = 0.0f;
            for (const Contribution& entry : list)
                sum = sum + entry.weight * static_cast<float>(work.row(entry.sourceIndex)[b]);
            out[b] = channelByte(sum);
        }
    }
}

} // namespace

std::vector<Engine> availableEngines() {
    std::vector<Engine> engines{Engine::scalar, Engine::sse2};
    if (processorHasAvx2()) engines.push_back(Engine::avx2);
    return engines;
}

Engine fastestEngine() {
    static const Engine fastest = processorHasAvx2() ? Engine::avx2 : Engine::sse2;
    return fastest;
}

const char* engineName(Engine engine) {
    switch (engine) {
    case Engine::scalar:
        return "scalar";
    case Engine::sse2:
        return "SSE2";
    case Engine::avx2:
        return "AVX2";
    }
    return "?";
}

HorizontalBandPass::HorizontalBandPass(Engine engine, const ContributionLists& columns,
                                       std::size_t sourceRowBytes)
    : engine_(engine), columns_(columns), sourceRowBytes_(sourceRowBytes) {
    if (engine_ == Engine::scalar) return;
    strip_.resize(sourceRowBytes * stripRows);
    result_.resize(3 * static_cast<std::size_t>(columns.destinationSize()) * stripRows);
}

void HorizontalBandPass::run(const std::uint8_t* const* sourceRows, std::uint8_t* const* workRows,
                             int rowCount) {
    if (engine_ == Engine::scalar)
        horizontalBandScalar(columns_, sourceRows, workRows, rowCount);
    else
        horizontalBandVector(kernelsFor(engine_), columns_, sourceRowBytes_, strip_.data(),
                             result_.data(), sourceRows, workRows, rowCount);
}

void horizontalPass(Engine engine, const Bitmap& source, Bitmap& work,
                    const ContributionLists& columns, int firstRow, int endRow) {
    HorizontalBandPass pass(engine, columns, source.stride());
    const std::uint8_t* in[stripRows];
    std::uint8_t* out[stripRows];
    for (int y = firstRow; y < endRow; y += stripRows) {
        const int rowCount = std::min(stripRows, endRow - y);
        for (int r = 0; r < rowCount; ++r) {
            in[r] = source.row(y + r);
            out[r] = work.row(y + r);
        }
        pass.run(in, out, rowCount);
    }
}

void verticalPass(Engine engine, const Bitmap& work, Bitmap& destination,
                  const ContributionLists& rows, int firstRow, int endRow) {
    const VectorKernels kernels = kernelsFor(engine);
    if (engine == Engine::scalar || work.stride() < kernels.minimumRowBytes)
        verticalPassScalar(work, destination, rows, firstRow, endRow);
    else
        verticalPassVector(kernels, work, destination, rows, firstRow, endRow);
}

} // namespace pictoraft::resample
