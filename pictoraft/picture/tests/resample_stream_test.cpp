// The streaming resampler must give decode-then-ResampleBitmap's bytes, whatever the
// stream kind, the sizes, the band cuts and the engine, and refuse what it refuses.
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/picture/tests/resample_test_pictures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_passes.h"
#include "pictoraft/picture/resample_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace pictoraft {
namespace {

using resample::Engine;
using test_support::MakeJpegStream;
using test_support::RandomPicture;
using test_support::StreamKind;

Bitmap DecodedThenResampled(std::span<const std::uint8_t> stream, int width, int height, int filter,
                            Engine engine) {
    Bitmap source = DecodeJpeg(stream);
    Bitmap destination(width, height);
    resample::ResampleWithEngine(engine, source, destination, filter);
    return destination;
}

const char* KindName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Baseline:
        return "baseline";
    case StreamKind::Progressive:
        return "progressive";
    case StreamKind::Arithmetic:
        return "arithmetic";
    case StreamKind::Gray:
        return "gray";
    case StreamKind::CmykAdobe:
        return "CMYK";
    case StreamKind::Ycck:
        return "YCCK";
    }
    return "?";
}

struct SizeCase {
    int sourceWidth, sourceHeight, width, height;
};

// Shrinking and enlarging, odd sizes, heights that are not whole bands (and some that
// are), a band plus one row, one row and one column, and one large enough for many
// strips and vector blocks.
constexpr SizeCase sizeCases[] = {
    {64, 48, 21, 13}, {37, 29, 61, 45}, {53, 33, 53, 33},   {90, 17, 30, 40},
    {40, 16, 17, 31}, {23, 32, 9, 70},  {50, 1, 20, 3},     {1, 40, 3, 20},
    {45, 1, 45, 1},   {1, 1, 4, 5},     {301, 203, 64, 43},
};

constexpr StreamKind streamKinds[] = {StreamKind::Baseline, StreamKind::Progressive,
                                      StreamKind::Gray, StreamKind::CmykAdobe, StreamKind::Ycck};

TEST(ResampleStream, JpegBandsGiveDecodeThenResampleBytes) {
    std::mt19937 random(77);
    for (const SizeCase& c : sizeCases) {
        const Bitmap picture = RandomPicture(c.sourceWidth, c.sourceHeight, random);
        for (StreamKind kind : streamKinds) {
            const auto stream = MakeJpegStream(picture, kind);
            for (int filter = kFilterBox; filter < kResampleFilterCount; ++filter)
                for (Engine engine : resample::AvailableEngines())
                    ASSERT_EQ(DecodeJpegResampled(stream, c.width, c.height, filter, engine),
                              DecodedThenResampled(stream, c.width, c.height, filter, engine))
                        << KindName(kind) << " " << kResampleFilters[filter].name << " "
                        << resample::EngineName(engine) << " " << c.sourceWidth << "x"
                        << c.sourceHeight << " -> " << c.width << "x" << c.height;
        }
    }
}

// Rows handed over in bands of every kind of height give the same bytes.
TEST(ResampleStream, AnyBandCutsGiveResampleBitmapBytes) {
    std::mt19937 random(5);
    const Bitmap source = RandomPicture(71, 57, random);
    const int bandHeights[] = {1, 3, 15, 16, 17, 40, 57};
    for (int filter = kFilterBox; filter < kResampleFilterCount; ++filter)
        for (Engine engine : resample::AvailableEngines()) {
            Bitmap input = source;
            Bitmap reference(33, 80);
            resample::ResampleWithEngine(engine, input, reference, filter);
            for (int bandHeight : bandHeights) {
                ResampleStream stream(71, 57, 33, 80, filter, engine);
                std::vector<const std::uint8_t*> rows;
                for (int y = 0; y < source.height(); ++y)
                    rows.push_back(source.row(y));
                for (int y = 0; y < source.height(); y += bandHeight) {
                    const int count = std::min(bandHeight, source.height() - y);
                    stream.TakeRows({rows.data() + y, static_cast<std::size_t>(count)});
                }
                ASSERT_EQ(stream.finish(), reference)
                    << kResampleFilters[filter].name << " " << resample::EngineName(engine)
                    << " bands of " << bandHeight;
            }
        }
}

// The band decoder gives DecodeJpeg's pixels however the rows are asked for.
TEST(ResampleStream, BandDecoderGivesDecodeJpegPixels) {
    std::mt19937 random(11);
    const Bitmap picture = RandomPicture(43, 35, random);
    for (StreamKind kind : streamKinds) {
        const auto stream = MakeJpegStream(picture, kind);
        const Bitmap whole = DecodeJpeg(stream);
        for (int bandHeight : {1, 7, 16, 100}) {
            JpegBandDecoder decoder(stream);
            ASSERT_EQ(decoder.format(), whole.format()) << KindName(kind);
            Bitmap banded(decoder.width(), decoder.height(), decoder.format());
            while (decoder.RowsRead() < decoder.height()) {
                std::vector<std::uint8_t*> rows;
                for (int y = decoder.RowsRead(); y < decoder.height(); ++y)
                    rows.push_back(banded.row(y));
                rows.resize(std::min<std::size_t>(rows.size(), bandHeight));
                ASSERT_EQ(decoder.ReadRows(rows), static_cast<int>(rows.size()));
            }
            decoder.finish();
            EXPECT_EQ(banded, whole) << KindName(kind) << " bands of " << bandHeight;
        }
    }
}

struct Refusal {
    std::string type;
    std::string message;
    bool operator==(const Refusal&) const = default;
};

Refusal RefusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return {typeid(error).name(), error.what()};
    }
    return {"none", ""};
}

TEST(ResampleStream, RefusesWhatResampleBitmapRefuses) {
    const struct {
        SizeCase size;
        int filter;
    } cases[] = {
        {{0, 10, 5, 5}, kFilterLanczos3},
        {{10, 0, 5, 5}, kFilterBox},
        {{10, 10, 0, 5}, kFilterBell},
        {{10, 10, 5, -1}, kFilterBox},
        {{10, 10, 1, 5}, kFilterHermite},
        {{10, 10, 5, 1}, kFilterMitchell},
        {{10, 10, 5, 5}, -1},
        {{10, 10, 5, 5}, kResampleFilterCount},
        {{0, 0, 0, 0}, 99},
    };
    for (const auto& c : cases) {
        const SizeCase& s = c.size;
        const Refusal expected = RefusalOf([&] {
            Bitmap source(s.sourceWidth, s.sourceHeight);
            Bitmap destination(std::max(s.width, 0), std::max(s.height, 0));
            ResampleBitmap(source, destination, c.filter);
        });
        ASSERT_NE(expected.type, "none");
        EXPECT_EQ(RefusalOf([&] {
                      ResampleStream(s.sourceWidth, s.sourceHeight, s.width, s.height, c.filter);
                  }),
                  expected)
            << s.sourceWidth << "x" << s.sourceHeight << " -> " << s.width << "x" << s.height
            << " filter " << c.filter;
    }
}

TEST(ResampleStream, RefusesBeforeDecodingAndReportsDecoderErrors) {
    std::mt19937 random(3);
    const auto stream = MakeJpegStream(RandomPicture(30, 20, random));
    EXPECT_THROW(DecodeJpegResampled(stream, 1, 10, kFilterLanczos3), std::domain_error);
    EXPECT_THROW(DecodeJpegResampled(stream, 10, 10, kFilterNone), std::invalid_argument);

    auto cut = stream;
    cut.resize(cut.size() * 2 / 3);
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'};
    for (const auto& bad : {cut, junk}) {
        int expectedCode = -1, streamedCode = -2;
        try {
            DecodeJpeg(bad);
        } catch (const JpegError& error) {
            expectedCode = error.code();
        }
        try {
            DecodeJpegResampled(bad, 10, 7, kFilterBSpline);
        } catch (const JpegError& error) {
            streamedCode = error.code();
        }
        EXPECT_EQ(streamedCode, expectedCode);
    }
}

TEST(ResampleStream, RowsMustMatchTheSourceHeight) {
    const Bitmap source = test_support::FilledPicture(8, 3, 100);
    const std::uint8_t* rows[] = {source.row(0), source.row(1), source.row(2), source.row(2)};
    ResampleStream missing(8, 3, 4, 2, kFilterTriangle);
    missing.TakeRows({rows, 2});
    EXPECT_THROW(missing.finish(), std::logic_error);

    ResampleStream extra(8, 3, 4, 2, kFilterTriangle);
    EXPECT_THROW(extra.TakeRows(rows), std::logic_error);
    extra.TakeRows({rows, 3});
    EXPECT_THROW(extra.TakeRows({rows, 1}), std::logic_error);
    Bitmap input = source;
    Bitmap reference(4, 2);
    ResampleBitmap(input, reference, kFilterTriangle);
    EXPECT_EQ(extra.finish(), reference);
    EXPECT_THROW(extra.finish(), std::logic_error);
}

} // namespace
} // namespace pictoraft
