// --metadata through the whole command line, judged by exiftool: a photo carrying every
// kind of detail (date with offset, camera, lens, serial numbers, GPS, a thumbnail, XMP
// and IPTC with a place, maker notes, orientation 6) is made at test time, and the
// results' fields are compared with the source's one by one.
#include "pictoraft/batch/resize_file.h"
#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "tools/pictoraft-cli/tests/cli_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace pictoraft;
using namespace pictoraft::test_support;
using pictoraft::cli::test_run::Has;
using pictoraft::cli::test_run::RunCapturing;

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// "Group:Tag" to value, as exiftool reads the file (numbers as numbers). The file's
// own facts (size, dates, JFIF) and exiftool's derived fields are left out.
using Fields = std::map<std::string, std::string>;

Fields FieldsOf(const fs::path& path) {
    Fields fields;
    const std::string text = Shell("exiftool -a -G1 -args -n " + Quoted(path) + " 2>&1");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const auto equals = line.find('=');
        if (line.size() < 2 || line[0] != '-' || equals == std::string::npos) continue;
        const std::string name = line.substr(1, equals - 1);
        const std::string group = name.substr(0, name.find(':'));
        if (group == "System" || group == "File" || group == "Composite" || group == "JFIF" ||
            name == "ExifTool:ExifToolVersion")
            continue;
        fields.emplace(name, line.substr(equals + 1));
    }
    return fields;
}

// Tags kept by --metadata safe, as exiftool names them.
const std::set<std::string> kSafeFields{
    "IFD0:ImageDescription",
    "IFD0:Make",
    "IFD0:Model",
    "IFD0:Orientation",
    "IFD0:ModifyDate",
    "IFD0:Artist",
    "IFD0:Copyright",
    "ExifIFD:ExposureTime",
    "ExifIFD:FNumber",
    "ExifIFD:ExposureProgram",
    "ExifIFD:ISO",
    "ExifIFD:ExifVersion",
    "ExifIFD:DateTimeOriginal",
    "ExifIFD:CreateDate",
    "ExifIFD:OffsetTime",
    "ExifIFD:OffsetTimeOriginal",
    "ExifIFD:OffsetTimeDigitized",
    "ExifIFD:ShutterSpeedValue",
    "ExifIFD:ApertureValue",
    "ExifIFD:ExposureCompensation",
    "ExifIFD:Flash",
    "ExifIFD:FocalLength",
    "ExifIFD:SubSecTime",
    "ExifIFD:SubSecTimeOriginal",
    "ExifIFD:SubSecTimeDigitized",
    "ExifIFD:ExifImageWidth",
    "ExifIFD:ExifImageHeight",
    "ExifIFD:ExposureMode",
    "ExifIFD:WhiteBalance",
    "ExifIFD:FocalLengthIn35mmFormat",
    "ExifIFD:LensInfo",
    "ExifIFD:LensMake",
    "ExifIFD:LensModel",
};

bool IsThumbnail(const std::string& name) {
    return name.starts_with("IFD1:");
}

bool HasGroup(const Fields& fields, const std::string& prefix) {
    for (const auto& [name, value] : fields)
        if (name.starts_with(prefix)) return true;
    return false;
}

// The photo: 96 x 64 stored, orientation 6 (so 64 x 96 upright), every detail set.
fs::path MakePhoto(const TempFolder& folder, const std::string& name, bool bigEndian) {
    const fs::path photo = folder / name;
    WriteBytes(photo, MakeJpegStream(RampBitmap(96, 64)));
    WriteBytes(folder / "thumb.jpg", MakeJpegStream(RampBitmap(16, 12)));
    // The raw maker note: exiftool creates none from scratch.
    std::ofstream(folder / "makernote.config")
        << "%Image::ExifTool::UserDefined = ('Image::ExifTool::Exif::Main' => {\n"
           "  0x927c => { Name => 'RawMakerNote', Writable => 'undef', WriteGroup => "
           "'ExifIFD' } });\n1;\n";
    const std::string command =
        "exiftool -config " + Quoted(folder / "makernote.config") +
        " -q -overwrite_original -ExifByteOrder=" + (bigEndian ? "MM" : "II") +
        " '-DateTimeOriginal=2024:07:14 15:30:45' -OffsetTimeOriginal=+02:00"
        " -SubSecTimeOriginal=123 '-ModifyDate=2024:07:15 10:00:00'"
        " '-CreateDate=2024:07:14 15:30:45' -OffsetTime=+02:00"
        " -Make=Pictomaker '-Model=Test Camera' -LensMake=Lensmaker '-LensModel=Test Lens 50'"
        " -SerialNumber=SN12345 -LensSerialNumber=LS999 '-OwnerName=Jane Owner'"
        " -ImageUniqueID=0123456789abcdef0123456789abcdef '-UserComment=at home'"
        " -GPSLatitude=48.8566 -GPSLatitudeRef=N -GPSLongitude=2.3522 -GPSLongitudeRef=E"
        " -GPSAltitude=35 -GPSAltitudeRef=0 '-ThumbnailImage<=" +
        (folder / "thumb.jpg").string() +
        "' -XMP-photoshop:City=Paris -XMP-photoshop:Country=France -IPTC:City=Paris"
        " -Orientation#=6 -ExposureTime=0.01 -FNumber=2.8 -ISO=200 -FocalLength=50"
        " -ExifIFD:Flash#=16 -WhiteBalance#=0 -ImageDescription=Holiday -Artist=Jane"
        " '-Copyright=(c) Jane' -ExifImageWidth=96 -ExifImageHeight=64 -InteropIndex=R98"
        " -RawMakerNote=MAKERNOTE-0123456789 " +
        Quoted(photo) + " 2>&1";
    const std::string output = Shell(command);
    EXPECT_TRUE(output.empty()) << output;
    return photo;
}

// The result stands upright: its pixels are the source's turned by orientation 6.
void ExpectUpright(const fs::path& source, const fs::path& result) {
    Bitmap upright = DecodeJpeg(ReadBytes(source));
    OrientBitmap(upright, 6);
    const Bitmap pixels = DecodeJpeg(ReadBytes(result));
    ASSERT_EQ(pixels.width(), 32);
    ASSERT_EQ(pixels.height(), 48);
    const std::array<std::pair<int, int>, 5> points{{{2, 2}, {29, 2}, {2, 45}, {29, 45}, {16, 24}}};
    for (const auto& [x, y] : points)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixels.row(y)[3 * x + c], upright.row(2 * y + 1)[3 * (2 * x + 1) + c], 24)
                << x << "," << y;
}

class CliMetadata : public ::testing::TestWithParam<bool> {};

TEST_P(CliMetadata, EachModeKeepsItsFieldsAndStandsThePictureUpright) {
    TempFolder folder;
    const bool bigEndian = GetParam();
    const fs::path photo = MakePhoto(folder, "photo.jpg", bigEndian);
    const Fields source = FieldsOf(photo);
    // The fixture carries what the modes must tell apart.
    for (const char* name :
         {"ExifIFD:DateTimeOriginal", "ExifIFD:OffsetTimeOriginal", "IFD0:Make",
          "ExifIFD:LensModel", "ExifIFD:SerialNumber", "ExifIFD:LensSerialNumber",
          "GPS:GPSLatitude", "GPS:GPSAltitude", "IFD1:ThumbnailLength", "XMP-photoshop:City",
          "IPTC:City", "ExifIFD:MakerNoteUnknownText", "InteropIFD:InteropIndex"})
        EXPECT_TRUE(source.contains(name)) << name;
    ASSERT_EQ(source.at("IFD0:Orientation"), "6");

    for (const std::string mode : {"none", "safe", "all"}) {
        SCOPED_TRACE(mode);
        const fs::path result = folder / (mode + ".jpg");
        const auto run = RunCapturing(
            {"resize", "--size", "48", "--metadata", mode, "-o", result.string(), photo.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExpectUpright(photo, result);
        const Fields fields = FieldsOf(result);
        EXPECT_FALSE(fields.contains("ExifTool:Warning")) << fields.at("ExifTool:Warning");
        if (mode == "none") {
            EXPECT_TRUE(fields.empty()) << fields.begin()->first;
            continue;
        }
        // The result's byte order is the source's.
        EXPECT_EQ(Shell("exiftool -s3 -ExifByteOrder -n " + Quoted(result)),
                  bigEndian ? "MM\n" : "II\n");
        for (const auto& [name, value] : source) {
            const bool kept = mode == "all" ? !IsThumbnail(name) : kSafeFields.contains(name);
            if (!kept) {
                EXPECT_FALSE(fields.contains(name)) << name;
                continue;
            }
            ASSERT_TRUE(fields.contains(name)) << name;
            std::string expected = value;
            if (name == "IFD0:Orientation") expected = "1";
            if (name == "ExifIFD:ExifImageWidth") expected = "32";
            if (name == "ExifIFD:ExifImageHeight") expected = "48";
            EXPECT_EQ(fields.at(name), expected) << name;
        }
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(source.contains(name)) << name << " was added";
        EXPECT_FALSE(HasGroup(fields, "IFD1:"));
        if (mode == "safe") {
            for (const char* group : {"GPS:", "XMP", "IPTC:", "InteropIFD:"})
                EXPECT_FALSE(HasGroup(fields, group)) << group;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CliMetadata, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Motorola" : "Intel"; });

TEST(CliMetadataCopies, SafeFiltersAByteCopyAndLeavesItsCompressedDataUntouched) {
    TempFolder folder;
    const fs::path photo = MakePhoto(folder, "photo.jpg", false);
    const auto sourceBytes = ReadBytes(photo);

    // none and all leave a copy as it is.
    for (const std::string mode : {"none", "all"}) {
        const fs::path copy = folder / ("copy-" + mode + ".jpg");
        const auto run = RunCapturing(
            {"resize", "--size", "0", "--metadata", mode, "-o", copy.string(), photo.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.out, "1 copied unchanged")) << run.out;
        EXPECT_EQ(ReadBytes(copy), sourceBytes) << mode;
    }

    // safe rewrites only the segments before the picture data; the picture is not
    // turned, so its orientation and sizes stay as they were.
    const fs::path copy = folder / "copy-safe.jpg";
    auto run = RunCapturing(
        {"resize", "--size", "0", "--metadata", "safe", "-o", copy.string(), photo.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto copyBytes = ReadBytes(copy);
    // The picture's scan is the last one: the thumbnail inside the Exif block has its own.
    auto scanOf = [](const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = bytes.size() - 1; i-- > 0;)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
                return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                                 bytes.end());
        return std::vector<std::uint8_t>();
    };
    EXPECT_FALSE(scanOf(sourceBytes).empty());
    EXPECT_EQ(scanOf(copyBytes), scanOf(sourceBytes));
    const Fields fields = FieldsOf(copy);
    EXPECT_EQ(fields.at("IFD0:Orientation"), "6");
    EXPECT_EQ(fields.at("ExifIFD:ExifImageWidth"), "96");
    EXPECT_EQ(fields.at("ExifIFD:DateTimeOriginal"), "2024:07:14 15:30:45");
    for (const char* group : {"GPS:", "XMP", "IPTC:", "IFD1:"})
        EXPECT_FALSE(HasGroup(fields, group)) << group;
    EXPECT_FALSE(fields.contains("ExifIFD:SerialNumber"));

    // In place too: the original itself loses its location.
    run =
        RunCapturing({"resize", "--size", "0", "--metadata", "safe", "--in-place", photo.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(photo), copyBytes);
}

TEST(CliMetadataCopies, AnUnreadableExifIsLeftOutWithAWarning) {
    TempFolder folder;
    // IFD0 said to lie far beyond the block.
    const std::vector<std::uint8_t> exif{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0x7F, 0, 0, 0};
    const fs::path photo = folder / "bad.jpg";
    WriteBytes(photo, MakeJpegStream(RampBitmap(96, 64), StreamKind::Baseline, {}, exif));
    for (const std::string size : {"48", "0"}) {
        const fs::path result = folder / ("out" + size + ".jpg");
        const auto run = RunCapturing({"resize", "--size", size, "--metadata", "safe", "-o",
                                       result.string(), photo.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.err, "warning: its Exif block could not be read")) << run.err;
        EXPECT_FALSE(HasGroup(FieldsOf(result), "IFD0:")) << size;
        EXPECT_NO_THROW(DecodeJpeg(ReadBytes(result)));
    }
}

// The worker's body (both of its paths) follows the same rule as the command line, with
// the orientation kept when the pixels are not stood upright.
TEST(CliMetadataCopies, TheWorkersKeepWhatTheCommandLineKeeps) {
    TempFolder folder;
    const fs::path photo = MakePhoto(folder, "photo.jpg", false);
    const std::vector<std::pair<std::string, MetadataMode>> modes{
        {"none", MetadataMode::None}, {"safe", MetadataMode::Safe}, {"all", MetadataMode::All}};
    for (const auto& [name, mode] : modes) {
        for (const bool upright : {true, false}) {
            SCOPED_TRACE(name + (upright ? " upright" : " as stored"));
            const fs::path cli = folder / "cli.jpg";
            std::vector<std::string> arguments{"resize", "--size", "48",         "--metadata",
                                               name,     "-o",     cli.string(), "--overwrite"};
            if (!upright) arguments.push_back("--keep-orientation");
            arguments.push_back(photo.string());
            ASSERT_EQ(RunCapturing(arguments).status, 0);
            const Fields expected = FieldsOf(cli);
            EXPECT_EQ(expected.contains("IFD0:Orientation") ? expected.at("IFD0:Orientation") : "",
                      mode == MetadataMode::None ? ""
                      : upright                  ? "1"
                                                 : "6");

            const fs::path banded = folder / "banded.jpg";
            ResizePictureFileBanded(
                photo, banded, 48,
                [] {
                    return StepChoice{5, true};
                },
                upright, mode);
            EXPECT_EQ(FieldsOf(banded), expected);
            const fs::path whole = folder / "whole.jpg";
            ResizePictureFile(
                photo, whole, 48,
                [](Bitmap& decoded, PictureSize size) {
                    return ResizeStep(decoded, size, 5, true);
                },
                upright, mode);
            EXPECT_EQ(FieldsOf(whole), expected);
        }
    }
}

// A crop saved with its source's details (as the viewer's replace does) must not carry
// the uncropped picture in a thumbnail, and its sizes are the crop's.
TEST(CliMetadataCopies, ACroppedPictureCarriesNoThumbnailOfTheOriginal) {
    TempFolder folder;
    const fs::path photo = MakePhoto(folder, "photo.jpg", true);
    for (const auto mode : {MetadataMode::Safe, MetadataMode::All}) {
        // As the viewer does it: the opened file's details, a new picture of the crop.
        auto opened = JpegPicture::load(photo);
        Bitmap upright;
        opened.CopyToBitmap(upright);
        Bitmap crop(20, 30);
        for (int y = 0; y < 30; ++y)
            std::copy_n(upright.row(y + 10), 3 * 20, crop.row(y));
        JpegPicture picture;
        picture.GivePixels(crop);
        picture.SetMetadata(opened.metadata(), true);
        const fs::path result = folder / "crop.jpg";
        picture.save(result, mode);
        const Fields fields = FieldsOf(result);
        EXPECT_FALSE(HasGroup(fields, "IFD1:"));
        EXPECT_EQ(fields.at("ExifIFD:ExifImageWidth"), "20");
        EXPECT_EQ(fields.at("ExifIFD:ExifImageHeight"), "30");
        EXPECT_EQ(fields.at("IFD0:Orientation"), "1");
        EXPECT_EQ(fields.contains("GPS:GPSLatitude"), mode == MetadataMode::All);
    }
}

} // namespace
