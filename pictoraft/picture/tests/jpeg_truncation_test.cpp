// Streams that end early, and small streams that claim huge or endless work.
#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <stdexcept>
#include <string>

namespace pictoraft {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::StreamKind;

// Where each scan's start-of-scan marker is. Entropy data never holds FF DA.
std::vector<std::size_t> ScanStarts(const Bytes& stream) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] == 0xDA) starts.push_back(i);
    return starts;
}

Bytes Cut(const Bytes& stream, std::size_t at, bool appendEndMarker) {
    Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(at));
    if (appendEndMarker) cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

// Halfway through the entropy data of the last scan: rows are still owed there.
std::size_t MiddleOfLastScan(const Bytes& stream) {
    const auto last = ScanStarts(stream).back();
    return last + (stream.size() - 2 - last) / 2;
}

// A picture with detail everywhere, so every scan carries data down to the last row.
Bitmap Busy(int width, int height) {
    Bitmap bitmap = RampBitmap(width, height);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(bitmap.data()[i] ^ ((i * 37) % 61));
    return bitmap;
}

Bitmap DecodeResampled(const Bytes& stream) {
    const auto header = ReadJpegHeader(stream);
    return DecodeJpegResampled(stream, header.width / 2, header.height / 2, kFilterLanczos3);
}

TEST(JpegTruncation, DataThatRunsShortIsRefusedAndAMissingEndMarkerIsNot) {
    for (const auto kind :
         {StreamKind::Baseline, StreamKind::Progressive, StreamKind::Arithmetic}) {
        const Bytes whole = MakeJpegStream(Busy(96, 160), kind);
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        const Bytes noEndMarker(whole.begin(), whole.end() - 2);
        SCOPED_TRACE(static_cast<int>(kind));

        EXPECT_EQ(DecodeJpeg(noEndMarker), DecodeJpeg(whole)) << "complete without the end marker";
        EXPECT_EQ(DecodeResampled(noEndMarker), DecodeResampled(whole));

        // The arithmetic decoder fills in silently at a marker, so a cut stream that ends
        // with a real end marker is beyond what it lets us see.
        const bool arithmetic = kind == StreamKind::Arithmetic;
        const struct {
            const char* name;
            Bytes stream;
            bool seen;
        } cuts[] = {
            {"cut without a marker", Cut(whole, MiddleOfLastScan(whole), false), true},
            {"cut with the end marker appended", Cut(whole, MiddleOfLastScan(whole), true),
             !arithmetic},
            {"cut in the first scan", Cut(whole, ScanStarts(whole).front() + 40, false), true},
            {"cut in the first scan, marker appended",
             Cut(whole, ScanStarts(whole).front() + 40, true), !arithmetic},
        };
        for (const auto& cut : cuts) {
            if (!cut.seen) continue;
            SCOPED_TRACE(cut.name);
            EXPECT_THROW(DecodeJpeg(cut.stream), JpegError);
            EXPECT_THROW(DecodeResampled(cut.stream), JpegError);
        }
    }
}

TEST(JpegTruncation, ProgressiveStreamCutBetweenScansIsRefused) {
    const Bytes whole = MakeJpegStream(Busy(64, 64), StreamKind::Progressive);
    const auto scans = ScanStarts(whole);
    ASSERT_GT(scans.size(), 3u);
    for (const std::size_t scan : {std::size_t{1}, scans.size() / 2, scans.size() - 1}) {
        SCOPED_TRACE(scan);
        for (const bool marker : {false, true})
            EXPECT_THROW(DecodeJpeg(Cut(whole, scans[scan], marker)), JpegError);
    }
}

// Position of the baseline frame header's length field.
std::size_t FrameHeader(const Bytes& stream) {
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && (stream[i + 1] == 0xC0 || stream[i + 1] == 0xC2)) return i + 2;
    throw std::runtime_error("no frame header");
}

Bytes WithSize(Bytes stream, int width, int height) {
    const auto at = FrameHeader(stream);
    stream[at + 3] = static_cast<std::uint8_t>(height >> 8);
    stream[at + 4] = static_cast<std::uint8_t>(height);
    stream[at + 5] = static_cast<std::uint8_t>(width >> 8);
    stream[at + 6] = static_cast<std::uint8_t>(width);
    return stream;
}

TEST(JpegBombs, SmallStreamClaimingAHugePictureStopsAtItsFirstMissingRow) {
    const Bytes bomb = WithSize(MakeJpegStream(RampBitmap(16, 16)), 65500, 65500);
    ASSERT_LT(bomb.size(), 1000u);
    JpegBandDecoder decoder(bomb);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(decoder.width()) * 3 * 16);
    std::uint8_t* rows[16];
    for (int r = 0; r < 16; ++r)
        rows[r] = band.data() + static_cast<std::size_t>(decoder.width()) * 3 * r;
    EXPECT_THROW(decoder.ReadRows(rows), JpegError);
    EXPECT_EQ(decoder.RowsRead(), 0);

    // The streaming path gives no flat gray picture either.
    const Bytes wide = WithSize(MakeJpegStream(RampBitmap(16, 16)), 30000, 2000);
    EXPECT_THROW(DecodeJpegResampled(wide, 640, 43, kFilterLanczos3), JpegError);
}

TEST(JpegBombs, EndlessProgressiveScansAreCutShort) {
    const Bytes whole = MakeJpegStream(Busy(32, 32), StreamKind::Progressive);
    const auto last = ScanStarts(whole).back();
    // The last scan repeated: each one is decoded again over the whole picture.
    auto repeated = [&](int copies) {
        Bytes stream(whole.begin(), whole.end() - 2);
        for (int i = 1; i < copies; ++i)
            stream.insert(stream.end(), whole.begin() + static_cast<std::ptrdiff_t>(last),
                          whole.end() - 2);
        stream.insert(stream.end(), {0xFF, 0xD9});
        return stream;
    };
    EXPECT_NO_THROW(DecodeJpeg(repeated(20))) << "repeated scans are legal up to a point";
    try {
        DecodeJpeg(repeated(300));
        FAIL() << "300 scans decoded";
    } catch (const JpegError& error) {
        EXPECT_EQ(error.code(), JERR_BAD_PROGRESSION);
        EXPECT_NE(error.detail().find("scans"), std::string::npos) << error.detail();
    }
    EXPECT_THROW(DecodeResampled(repeated(300)), JpegError);
}

} // namespace
} // namespace pictoraft
