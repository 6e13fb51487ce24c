// The Exif reader and writer, and the rule that picks the fields a result keeps.
#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/exif_tiff.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace pictoraft;
using namespace pictoraft::test_support;

ExifEntry Ascii(std::uint16_t tag, const std::string& text) {
    std::vector<std::uint8_t> value(text.begin(), text.end());
    value.push_back(0);
    return {tag, 2, static_cast<std::uint32_t>(value.size()), value};
}

ExifEntry Short(std::uint16_t tag, unsigned value, bool little) {
    return {tag, kExifShort, 1, ExifShortValue(value, little)};
}

// One of each directory, with values in the entry and far from it, odd sizes included.
ExifTiff Sample(bool little) {
    ExifTiff tiff;
    tiff.littleEndian = little;
    tiff.image = {Ascii(0x010F, "Cam"), Ascii(0x0110, "Model with a long name"),
                  Short(0x0112, 6, little), Ascii(0x8298, "(c) Someone")};
    auto rational = ExifLongValue(1, little);
    const auto hundred = ExifLongValue(100, little);
    rational.insert(rational.end(), hundred.begin(), hundred.end());
    tiff.exif = {{0x829A, 5, 1, rational},
                 Ascii(0x9003, "2024:07:14 15:30:45"),
                 Ascii(0x9011, "+02:00"),
                 {0x927C, 7, 5, {'n', 'o', 't', 'e', '!'}},
                 {0xA002, kExifLong, 1, ExifLongValue(4000, little)},
                 Short(0xA003, 3000, little),
                 Ascii(0xA431, "SN1")};
    tiff.gps = {{0x0000, 1, 4, {2, 3, 0, 0}}, Ascii(0x0001, "N")};
    tiff.interop = {Ascii(0x0001, "R98")};
    return tiff;
}

void ExpectSameEntries(const std::vector<ExifEntry>& a, const std::vector<ExifEntry>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].tag, b[i].tag);
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].count, b[i].count);
        EXPECT_EQ(a[i].value, b[i].value) << std::hex << a[i].tag;
    }
}

std::vector<std::uint8_t> ExifBlock(const std::vector<std::uint8_t>& tiff) {
    // Sized first: MinGW's GCC 12 warns wrongly about inserting after a short literal.
    std::vector<std::uint8_t> block(6 + tiff.size(), 0);
    std::copy_n("Exif", 4, block.begin());
    std::copy(tiff.begin(), tiff.end(), block.begin() + 6);
    return block;
}

TEST(ExifTiff, BothByteOrdersRoundTripAndWriteTheSameBytesAgain) {
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "Intel" : "Motorola");
        const ExifTiff sample = Sample(little);
        const auto written = WriteExifTiff(sample);
        EXPECT_EQ(written[0], little ? 'I' : 'M');
        const auto read = ReadExifTiff(written);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->littleEndian, little);
        EXPECT_FALSE(read->hadThumbnail);
        ExpectSameEntries(read->image, sample.image);
        ExpectSameEntries(read->exif, sample.exif);
        ExpectSameEntries(read->gps, sample.gps);
        ExpectSameEntries(read->interop, sample.interop);
        EXPECT_EQ(WriteExifTiff(*read), written);
        // The older orientation reader agrees with the layout.
        EXPECT_EQ(ExifOrientation(ExifBlock(written)), 6);
    }
}

TEST(ExifTiff, ReadsACameraLayoutAndNotesAThumbnailWithoutKeepingIt) {
    for (const bool bigEndian : {false, true}) {
        auto block = ExifPayload(3, bigEndian);
        auto read = ReadExifTiff(std::span(block).subspan(6));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->image.size(), 3u);
        EXPECT_EQ(ExifNumber(read->image[1], read->littleEndian), 3u);
        EXPECT_FALSE(read->hadThumbnail);

        // The same block with a next directory: a thumbnail, dropped on writing.
        auto withThumbnail = WriteExifTiff(*read);
        const std::size_t next = 8 + 2 + 12 * read->image.size();
        withThumbnail[next + (bigEndian ? 3 : 0)] = 8; // points back at IFD0: any non-zero
        read = ReadExifTiff(withThumbnail);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->hadThumbnail);
        const auto rewritten = WriteExifTiff(*read);
        EXPECT_FALSE(ReadExifTiff(rewritten)->hadThumbnail);
    }
}

TEST(ExifTiff, MalformedBlocksAreRefusedWhole) {
    const auto good = WriteExifTiff(Sample(true));
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const auto exifPointer = [&] {
        // IFD0 entry of tag 0x8769: its value is the Exif directory's offset.
        for (std::size_t at = 10; at + 12 <= good.size(); at += 12)
            if (good[at] == 0x69 && good[at + 1] == 0x87) return at + 8;
        return std::size_t{0};
    }();
    ASSERT_NE(exifPointer, 0u);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases{
        {"too short", {'I', 'I', 42, 0}},
        {"no byte order", with(0, 'X')},
        {"not 42", with(2, 43)},
        {"IFD0 beyond the block", with(7, 0x7F)},
        {"more entries than bytes", with(9, 0x40)},
        {"Exif directory beyond the block", with(exifPointer + 3, 0x7F)},
        {"cut inside a value", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(ReadExifTiff(bytes)) << name;
}

TEST(PhotoMetadata, SafeKeepsItsListAndEveryModeWritesTheResultsFacts) {
    const bool little = false;
    const auto block = ExifBlock(WriteExifTiff(Sample(little)));
    bool unreadable = true;
    auto safe = FilteredExif(block, MetadataMode::Safe, {400, 300, true}, &unreadable);
    ASSERT_TRUE(safe);
    EXPECT_FALSE(unreadable);
    auto read = ReadExifTiff(std::span(*safe).subspan(6));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->gps.empty());
    EXPECT_TRUE(read->interop.empty());
    std::vector<unsigned> exifTags;
    for (const auto& entry : read->exif)
        exifTags.push_back(entry.tag);
    // Maker note and serial number gone; dates, exposure and sizes kept.
    EXPECT_EQ(exifTags, (std::vector<unsigned>{0x829A, 0x9003, 0x9011, 0xA002, 0xA003}));
    EXPECT_EQ(ExifNumber(read->exif[3], little), 400u);
    EXPECT_EQ(ExifNumber(read->exif[4], little), 300u);
    EXPECT_EQ(ExifOrientation(*safe), 1);

    // Pixels not stood upright keep their orientation; all keeps every directory.
    auto all = FilteredExif(block, MetadataMode::All, {70000, 300, false});
    ASSERT_TRUE(all);
    EXPECT_EQ(ExifOrientation(*all), 6);
    read = ReadExifTiff(std::span(*all).subspan(6));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->exif.size(), Sample(little).exif.size());
    EXPECT_EQ(read->gps.size(), 2u);
    EXPECT_EQ(read->interop.size(), 1u);
    // A width a SHORT cannot hold becomes a LONG.
    EXPECT_EQ(ExifNumber(read->exif[4], little), 70000u);

    EXPECT_FALSE(FilteredExif(block, MetadataMode::None, {1, 1, true}));
    const std::vector<std::uint8_t> damaged{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 9, 9, 9, 9};
    EXPECT_FALSE(FilteredExif(damaged, MetadataMode::All, {1, 1, true}, &unreadable));
    EXPECT_TRUE(unreadable);
}

TEST(PhotoMetadata, ResultsCarryWhatTheModeKeeps) {
    const auto exif = ExifBlock(WriteExifTiff(Sample(true)));
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    std::vector<std::uint8_t> xmpPayload(xmp.begin(), xmp.end());
    xmpPayload.push_back(0);
    xmpPayload.insert(xmpPayload.end(), {'<', 'x', '/', '>'});
    SourceMetadata source;
    CollectMetadata(source, 0xE1, exif);
    CollectMetadata(source, 0xE1, xmpPayload);
    CollectMetadata(source, 0xFE, std::vector<std::uint8_t>{'h', 'i'});
    CollectMetadata(source, 0xE2, std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'});
    ASSERT_EQ(source.details.size(), 2u);

    EXPECT_TRUE(MetadataForResult(source, MetadataMode::None, {8, 8, true}).segments.empty());
    const auto safe = MetadataForResult(source, MetadataMode::Safe, {8, 8, true});
    ASSERT_EQ(safe.segments.size(), 1u);
    EXPECT_EQ(safe.segments[0].marker, 0xE1);
    EXPECT_TRUE(IsExifBlock(safe.segments[0].payload));
    const auto all = MetadataForResult(source, MetadataMode::All, {8, 8, true});
    ASSERT_EQ(all.segments.size(), 3u);
    EXPECT_EQ(all.segments[1].payload, xmpPayload);
    EXPECT_EQ(all.segments[2].marker, 0xFE);

    // Written into a stream, read back by the decoder's header reader.
    const auto stream = EncodeJpeg(RampBitmap(8, 8), JpegEncoding{false, 90, {}, all.segments});
    const auto header = ReadJpegHeader(stream);
    EXPECT_EQ(header.metadata.exif, all.segments[0].payload);
    ASSERT_EQ(header.metadata.details.size(), 2u);
    EXPECT_EQ(header.metadata.details[0].payload, xmpPayload);
}

TEST(PhotoMetadata, SafeCopiesRewriteOnlyTheSegmentsBeforeThePicture) {
    const auto source =
        MakeJpegStream(RampBitmap(40, 30), StreamKind::Baseline, "a comment", ExifPayload(6, true));
    EXPECT_EQ(CopyWithMetadata(source, MetadataMode::None), source);
    EXPECT_EQ(CopyWithMetadata(source, MetadataMode::All), source);
    const auto copy = CopyWithMetadata(source, MetadataMode::Safe);
    const auto header = ReadJpegHeader(copy);
    EXPECT_EQ(header.orientation, 6);
    EXPECT_TRUE(header.metadata.details.empty()); // the comment is gone
    EXPECT_EQ(MaxChannelDifference(DecodeJpeg(copy), DecodeJpeg(source)), 0);
    EXPECT_EQ(CopyWithMetadata(copy, MetadataMode::Safe), copy);

    for (const std::size_t cut : {std::size_t{3}, std::size_t{25}}) {
        const std::vector<std::uint8_t> shortStream(source.begin(), source.begin() + cut);
        EXPECT_THROW(CopyWithMetadata(shortStream, MetadataMode::Safe), PictureFormatError);
    }
}

TEST(PhotoMetadata, SettingsNumbersAreClamped) {
    EXPECT_EQ(MetadataModeFromNumber(-3), MetadataMode::None);
    EXPECT_EQ(MetadataModeFromNumber(0), MetadataMode::None);
    EXPECT_EQ(MetadataModeFromNumber(1), MetadataMode::Safe);
    EXPECT_EQ(MetadataModeFromNumber(2), MetadataMode::All);
    EXPECT_EQ(MetadataModeFromNumber(9), MetadataMode::All);
}

} // namespace
