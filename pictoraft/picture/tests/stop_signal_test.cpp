// Stopping a decode on request: the decoder raises PictureStopped (never a JpegError,
// which would mark the picture as damaged) at its next rows, in every kind of stream.
#include "pictoraft/picture/stop_signal.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::MaxChannelDifference;
using test_support::RampBitmap;
using test_support::StreamKind;

TEST(StopSignal, StopsEveryDecodeAtItsNextRows) {
    const Bitmap picture = RampBitmap(96, 80);
    for (const StreamKind kind :
         {StreamKind::Baseline, StreamKind::Progressive, StreamKind::Gray, StreamKind::CmykAdobe}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto stream = MakeJpegStream(picture, kind);
        std::atomic<bool> flag{false};
        // Not requested: the same pixels as without a signal.
        EXPECT_EQ(MaxChannelDifference(DecodeJpeg(stream, StopSignal(flag)), DecodeJpeg(stream)),
                  0);

        flag = true;
        EXPECT_THROW(DecodeJpeg(stream, StopSignal(flag)), PictureStopped);
        EXPECT_THROW(DecodeJpegResampled(stream, 24, 20, kFilterLanczos3, resample::FastestEngine(),
                                         StopSignal(flag)),
                     PictureStopped);

        // Requested between two bands: the rows read stand, the next ones stop.
        flag = false;
        JpegBandDecoder decoder(stream, StopSignal(flag));
        std::vector<std::uint8_t> row(96 * 3);
        std::uint8_t* rows[8];
        for (auto& pointer : rows)
            pointer = row.data();
        EXPECT_EQ(decoder.ReadRows(rows), 8);
        flag = true;
        EXPECT_THROW(decoder.ReadRows(rows), PictureStopped);
    }
}

} // namespace
} // namespace pictoraft
