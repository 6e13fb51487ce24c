// Chooses the engine and drives the vector kernels over strips and rows.
#include "picture/resample_passes.h"

#include "picture/resample_simd.h"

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

void horizontalPassVector(const VectorKernels& kernels, const Bitmap& source, Bitmap& work,
                          const ContributionLists& columns, int firstRow, int endRow) {
    const std::size_t sourceBytes = source.stride();
    const std::size_t workBytes = work.stride();
    std::vector<std::uint8_t> strip(sourceBytes * stripRows);
    std::vector<std::uint8_t> result(workBytes * stripRows);
    const ListsView view{columns.entries(), columns.ends(), columns.destinationSize()};
    for (int y = firstRow; y < endRow; y += stripRows) {
        const int rowCount = std::min(stripRows, endRow - y);
        const std::uint8_t* in[stripRows];
        std::uint8_t* out[stripRows];
        for (int r = 0; r < stripRows; ++r) {
            in[r] = source.row(y + std::min(r, rowCount - 1));
            out[r] = work.row(y + std::min(r, rowCount - 1));
        }
        transposeIntoStrip(in, sourceBytes, strip.data());
        kernels.horizontalStrip(strip.data(), view, result.data());
        transposeFromStrip(result.data(), workBytes, rowCount, out);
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

void horizontalPassScalar(const Bitmap& source, Bitmap& work, const ContributionLists& columns,
                          int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = work.row(y);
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

void horizontalPass(Engine engine, const Bitmap& source, Bitmap& work,
                    const ContributionLists& columns, int firstRow, int endRow) {
    if (engine == Engine::scalar)
        horizontalPassScalar(source, work, columns, firstRow, endRow);
    else
        horizontalPassVector(kernelsFor(engine), source, work, columns, firstRow, endRow);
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
