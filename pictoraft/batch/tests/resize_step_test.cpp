#include "pictoraft/batch/resize_step.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pictoraft {
namespace {

Bitmap Uniform(int width, int height, std::uint8_t value) {
    Bitmap bitmap(width, height);
    std::fill(bitmap.data(), bitmap.data() + bitmap.ByteSize(), value);
    return bitmap;
}

TEST(ResizeStep, GivesThePlannedSizeForEveryFilter) {
    for (int filter = 0; filter < 8; ++filter) {
        Bitmap source = Uniform(40, 30, 100);
        const Bitmap result = ResizeStep(source, {20, 15}, filter, true);
        EXPECT_EQ(result.width(), 20) << filter;
        EXPECT_EQ(result.height(), 15) << filter;
        EXPECT_EQ(result.format(), PixelFormat::Bgr24);
    }
}

TEST(ResizeStep, SharpeningRefusesResultsUnderThreePixels) {
    Bitmap source = Uniform(40, 30, 100);
    EXPECT_THROW(ResizeStep(source, {2, 2}, 0, true), std::invalid_argument);
    EXPECT_NO_THROW(ResizeStep(source, {2, 2}, 0, false));
}

} // namespace
} // namespace pictoraft
