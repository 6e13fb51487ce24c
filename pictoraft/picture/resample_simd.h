// Vector kernels of the resampler. They see only raw pointers, so the files built for
// wider instruction sets share no inline code with the rest of the library (the linker
// could otherwise keep a copy that the processor cannot run).
//
// The horizontal pass works on strips of kStripRows source rows stored transposed: byte b
// of strip row r at strip[b * kStripRows + r]. One vector lane is one row, so all lanes
// share a column's contribution list and each lane sums in list order.
#pragma once

#include "pictoraft/picture/resample_contributions.h"

#include <cstddef>
#include <cstdint>

namespace pictoraft::resample {

inline constexpr int kStripRows = 16;

struct ListsView {
    const Contribution* entries;
    const std::size_t* ends;
    int count;
};

// Every destination column of one strip: reads the transposed source strip, writes the
// transposed result strip (column byte 3 * i + channel at out[(3 * i + channel) * 16 + r]).
using HorizontalStripKernel = void (*)(const std::uint8_t* strip, ListsView columns,
                                       std::uint8_t* out);
// One destination row of the vertical pass: rowBytes output bytes, each the sum over the
// list of weight * work row byte.
using VerticalRowKernel = void (*)(const std::uint8_t* work, std::size_t stride,
                                   const Contribution* list, std::size_t listLength,
                                   std::size_t rowBytes, std::uint8_t* out);

// Transposes rowCount rows (rows beyond repeat the last one) of rowBytes bytes each into
// a strip of kStripRows lanes, and back.
void TransposeIntoStrip(const std::uint8_t* const* rows, std::size_t rowBytes, std::uint8_t* strip);
void TransposeFromStrip(const std::uint8_t* strip, std::size_t rowBytes, int rowCount,
                        std::uint8_t* const* rows);

void HorizontalStripSse2(const std::uint8_t* strip, ListsView columns, std::uint8_t* out);
void VerticalRowSse2(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                     std::size_t listLength, std::size_t rowBytes, std::uint8_t* out);
void HorizontalStripAvx2(const std::uint8_t* strip, ListsView columns, std::uint8_t* out);
void VerticalRowAvx2(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                     std::size_t listLength, std::size_t rowBytes, std::uint8_t* out);

} // namespace pictoraft::resample
