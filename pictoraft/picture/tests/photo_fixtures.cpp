#include "pictoraft/picture/tests/photo_fixtures.h"

#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/rgb_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include <libheif/heif.h>

namespace pictoraft::test_support {

namespace fs = std::filesystem;

namespace {

// ImageMagick's own program: /usr/local/bin may hold a wrapper of the same name.
const char kConvert[] = "/usr/bin/convert";

const struct {
    const char* program;
    const char* package;
} kTools[] = {{"/usr/bin/exiftool", "libimage-exiftool-perl"},
              {"/usr/bin/convert", "imagemagick"},
              {"/usr/bin/cwebp", "webp"},
              {"/usr/bin/dwebp", "webp"},
              {"/usr/bin/img2webp", "webp"},
              {"/usr/bin/heif-enc", "libheif-examples"},
              {"/usr/bin/heif-convert", "libheif-examples"}};

// Adobe's wide RGB primaries with a 2.2 curve: a real profile that is not sRGB, so a
// reader that drops it or swaps it for another shows.
std::vector<std::uint8_t> TestProfile() {
    return MakeRgbProfile({0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3290}, ToneCurve::Gamma22,
                          "Test wide RGB");
}

// A soft alpha ramp from opaque on the left to clear on the right, over the lower half.
Bitmap AlphaMask() {
    Bitmap mask(kSourceWidth, kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
            const int alpha = y < kSourceHeight / 2 ? 255 : 255 - x * 255 / (kSourceWidth - 1);
            std::fill_n(mask.row(y) + 3 * x, 3, static_cast<std::uint8_t>(alpha));
        }
    return mask;
}

std::string Text(const fs::path& path) {
    return Quoted(path);
}

struct HeifDetails {
    // The orientation whose irot and imir properties stand the stored pixels upright;
    // the Exif block states the same, as phones write it. 1 or 5 (a transpose, which is
    // its own inverse, so storing the transposed picture is all it takes).
    int orientation = 1;
    // A Display P3 nclx colour box (primaries 12, sRGB curve, BT.601 matrix).
    bool displayP3 = false;
};

// heif-enc writes neither irot/imir nor an nclx box (its nclx goes into the HEVC
// stream, where libheif 1.15 does not report it), so these fixtures are made with
// libheif's own encoder, as a phone's software would.
void MakeHeicWithLibheif(const Bitmap& upright, const HeifDetails& details, const fs::path& path) {
    const bool transposed = details.orientation == 5;
    if (!transposed && details.orientation != 1) throw std::logic_error("1 or 5 only");
    const int width = transposed ? upright.height() : upright.width();
    const int height = transposed ? upright.width() : upright.height();
    heif_image* raw = nullptr;
    auto check = [&](heif_error error) {
        if (error.code != heif_error_Ok)
            throw std::runtime_error(std::string("libheif: ") + error.message);
    };
    check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw));
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(raw, heif_image_release);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* bgr = transposed ? upright.row(x) + 3 * y : upright.row(y) + 3 * x;
            std::uint8_t* rgb = plane + static_cast<std::size_t>(stride) * y + 3 * x;
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
        }
    const std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> nclx(
        heif_nclx_color_profile_alloc(), heif_nclx_color_profile_free);
    if (details.displayP3) {
        check(heif_nclx_color_profile_set_color_primaries(nclx.get(), 12));
        check(heif_nclx_color_profile_set_transfer_characteristics(nclx.get(), 13));
        check(heif_nclx_color_profile_set_matrix_coefficients(nclx.get(), 6));
        nclx->full_range_flag = 1;
        check(heif_image_set_nclx_color_profile(image.get(), nclx.get()));
    }
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder,
                                                                         heif_encoder_release);
    check(heif_encoder_set_lossy_quality(encoder.get(), 95));
    check(heif_encoder_set_parameter(encoder.get(), "chroma", "444"));
    const std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> options(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    options->image_orientation = static_cast<heif_orientation>(details.orientation);
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    if (details.displayP3) options->output_nclx_profile = nclx.get();
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(),
                                    &rawHandle));
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
        rawHandle, heif_image_handle_release);
    if (transposed) {
        const auto exif = ExifPayload(details.orientation);
        check(heif_context_add_exif_metadata(context.get(), handle.get(), exif.data(),
                                             static_cast<int>(exif.size())));
    }
    check(heif_context_write_to_file(context.get(), path.string().c_str()));
}

// ImageMagick's picture on white as a PPM: the reference for everything it reads.
Bitmap FlattenedByImageMagick(const fs::path& input, const fs::path& folder) {
    const fs::path out = folder / (input.filename().string() + ".ref.ppm");
    RunTool(
        std::string(kConvert) + " " + Text(input) +
        " -background white -alpha remove -alpha off -depth 8 -type TrueColor ppm:" + Text(out));
    return ReadPpm(out);
}

struct Maker {
    // Writes the fixture and returns the reference pixels.
    std::function<Bitmap(const fs::path& file, const fs::path& folder)> make;
};

// Sources shared by the cases, made once per folder.
struct Sources {
    fs::path opaque; // source.png
    fs::path alpha;  // alpha.png: the source over the alpha ramp, 8 bits
    fs::path icc;    // icc.png: the source tagged with TestProfile
};

Sources MakeSources(const fs::path& folder) {
    Sources made{folder / "source.png", folder / "alpha.png", folder / "icc-source.png"};
    if (fs::exists(made.opaque)) return made;
    WritePpm(folder / "source.ppm", MarkedSource());
    WritePpm(folder / "mask.ppm", AlphaMask());
    WriteBytes(folder / "test.icc", TestProfile());
    RunTool(std::string(kConvert) + " " + Text(folder / "source.ppm") + " " + Text(made.opaque));
    RunTool(std::string(kConvert) + " " + Text(folder / "source.ppm") + " " +
            Text(folder / "mask.ppm") + " -alpha off -compose copy-opacity -composite " +
            Text(made.alpha));
    RunTool(std::string(kConvert) + " " + Text(folder / "source.ppm") + " -profile " +
            Text(folder / "test.icc") + " " + Text(made.icc));
    return made;
}

Bitmap HeifReference(const fs::path& file, const fs::path& folder) {
    const fs::path png = folder / (file.filename().string() + ".ref.png");
    RunTool("/usr/bin/heif-convert " + Text(file) + " " + Text(png) + " >/dev/null");
    return FlattenedByImageMagick(png, folder);
}

Bitmap WebpReference(const fs::path& file, const fs::path& folder) {
    const fs::path pam = folder / (file.filename().string() + ".ref.pam");
    RunTool("/usr/bin/dwebp -quiet " + Text(file) + " -pam -o " + Text(pam));
    return FlattenedByImageMagick(pam, folder);
}

const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers{
        {"rotated.heic", {[](const fs::path& file, const fs::path& folder) {
             MakeHeicWithLibheif(MarkedSource(), {5, false}, file);
             return HeifReference(file, folder);
         }}},
        {"exif-only.heic", {[](const fs::path& file, const fs::path& folder) {
             // heif-enc keeps the JPEG's Exif orientation 6 but writes no irot.
             WriteBytes(folder / "exif6.jpg",
                        MakeJpegStream(MarkedSource(), StreamKind::Baseline, {}, ExifPayload(6)));
             RunTool("/usr/bin/heif-enc -q 95 -p chroma=444 -o " + Text(file) + " " +
                     Text(folder / "exif6.jpg") + " >/dev/null");
             return HeifReference(file, folder);
         }}},
        {"p3.heic", {[](const fs::path& file, const fs::path& folder) {
             MakeHeicWithLibheif(MarkedSource(), {1, true}, file);
             return HeifReference(file, folder);
         }}},
        {"icc.heic", {[](const fs::path& file, const fs::path& folder) {
             RunTool("/usr/bin/heif-enc -q 95 -p chroma=444 -o " + Text(file) + " " +
                     Text(MakeSources(folder).icc) + " >/dev/null");
             return HeifReference(file, folder);
         }}},
        {"alpha16.png", {[](const fs::path& file, const fs::path& folder) {
             RunTool(std::string(kConvert) + " " + Text(MakeSources(folder).alpha) +
                     " -depth 16 PNG64:" + Text(file));
             return FlattenedByImageMagick(file, folder);
         }}},
        {"palette.png", {[](const fs::path& file, const fs::path& folder) {
             RunTool(std::string(kConvert) + " " + Text(MakeSources(folder).alpha) +
                     " -dither None -colors 200 PNG8:" + Text(file));
             return FlattenedByImageMagick(file, folder);
         }}},
        {"gray-alpha.png", {[](const fs::path& file, const fs::path& folder) {
             RunTool(std::string(kConvert) + " " + Text(MakeSources(folder).alpha) +
                     " -colorspace Gray -type GrayscaleAlpha " + Text(file));
             return FlattenedByImageMagick(file, folder);
         }}},
        {"interlaced.png", {[](const fs::path& file, const fs::path& folder) {
             RunTool(std::string(kConvert) + " " + Text(MakeSources(folder).opaque) +
                     " -interlace PNG PNG24:" + Text(file));
             return FlattenedByImageMagick(file, folder);
         }}},
        {"icc.png", {[](const fs::path& file, const fs::path& folder) {
             fs::copy_file(MakeSources(folder).icc, file);
             return FlattenedByImageMagick(file, folder);
         }}},
        {"exif6.png", {[](const fs::path& file, const fs::path& folder) {
             // Stored on its side with Exif orientation 6, as a camera leaves a photo.
             MakeSources(folder);
             Bitmap stored = MarkedSource();
             OrientBitmap(stored, 8); // a quarter turn counter-clockwise: 6 undoes it
             WritePpm(folder / "stored.ppm", stored);
             RunTool(std::string(kConvert) + " " + Text(folder / "stored.ppm") + " " + Text(file));
             RunTool("/usr/bin/exiftool -q -q -overwrite_original -Orientation#=6 " + Text(file));
             return FlattenedByImageMagick(folder / "source.ppm", folder);
         }}},
        {"exif6.webp", {[](const fs::path& file, const fs::path& folder) {
             MakeSources(folder);
             Bitmap stored = MarkedSource();
             OrientBitmap(stored, 8);
             WritePpm(folder / "stored.ppm", stored);
             RunTool(std::string(kConvert) + " " + Text(folder / "stored.ppm") + " " +
                     Text(folder / "stored.png"));
             RunTool("/usr/bin/cwebp -quiet -lossless " + Text(folder / "stored.png") + " -o " +
                     Text(file));
             RunTool("/usr/bin/exiftool -q -q -overwrite_original -Orientation#=6 " + Text(file));
             return FlattenedByImageMagick(folder / "source.ppm", folder);
         }}},
        {"lossy-alpha.webp", {[](const fs::path& file, const fs::path& folder) {
             RunTool("/usr/bin/cwebp -quiet -q 90 -alpha_q 100 " + Text(MakeSources(folder).alpha) +
                     " -o " + Text(file));
             return WebpReference(file, folder);
         }}},
        {"lossless-alpha.webp", {[](const fs::path& file, const fs::path& folder) {
             RunTool("/usr/bin/cwebp -quiet -lossless -exact " + Text(MakeSources(folder).alpha) +
                     " -o " + Text(file));
             return WebpReference(file, folder);
         }}},
        {"icc.webp", {[](const fs::path& file, const fs::path& folder) {
             RunTool("/usr/bin/cwebp -quiet -q 90 -metadata icc " + Text(MakeSources(folder).icc) +
                     " -o " + Text(file));
             return WebpReference(file, folder);
         }}},
        {"animated.webp", {[](const fs::path& file, const fs::path& folder) {
             // Lossless frames: the first frame's reference is its own source on white.
             const Sources sources = MakeSources(folder);
             const fs::path second = folder / "second.png";
             RunTool(std::string(kConvert) + " " + Text(sources.opaque) + " -flip " + Text(second));
             RunTool("/usr/bin/img2webp -loop 0 -lossless " + Text(sources.alpha) + " -d 300 " +
                     Text(second) + " -o " + Text(file) + " >/dev/null 2>&1");
             return FlattenedByImageMagick(sources.alpha, folder);
         }}},
    };
    return makers;
}

} // namespace

std::string MissingPhotoTools() {
    std::string missing;
    for (const auto& tool : kTools)
        if (!fs::exists(tool.program))
            missing +=
                std::string(missing.empty() ? "" : ", ") + tool.program + " (" + tool.package + ")";
    return missing;
}

Bitmap MarkedSource() {
    Bitmap bitmap = RampBitmap(kSourceWidth, kSourceHeight);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* left = bitmap.row(y) + 3 * x;
            std::uint8_t* right = bitmap.row(y) + 3 * (kSourceWidth - 1 - x);
            left[0] = 0, left[1] = 0, left[2] = 230;    // red (BGR)
            right[0] = 230, right[1] = 0, right[2] = 0; // blue
        }
    return bitmap;
}

const std::vector<PhotoCase>& PhotoCases() {
    static const std::vector<PhotoCase> cases{
        {"rotated.heic", "HEIF", kSourceWidth, kSourceHeight, false, false},
        {"exif-only.heic", "HEIF", kSourceWidth, kSourceHeight, false, false},
        {"p3.heic", "HEIF", kSourceWidth, kSourceHeight, true, false},
        {"icc.heic", "HEIF", kSourceWidth, kSourceHeight, false, true},
        {"alpha16.png", "PNG", kSourceWidth, kSourceHeight, false, false},
        {"palette.png", "PNG", kSourceWidth, kSourceHeight, false, false},
        {"gray-alpha.png", "PNG", kSourceWidth, kSourceHeight, false, false},
        {"interlaced.png", "PNG", kSourceWidth, kSourceHeight, false, false},
        {"icc.png", "PNG", kSourceWidth, kSourceHeight, false, true},
        {"exif6.png", "PNG", kSourceWidth, kSourceHeight, false, false},
        {"exif6.webp", "WebP", kSourceWidth, kSourceHeight, false, false},
        {"lossy-alpha.webp", "WebP", kSourceWidth, kSourceHeight, false, false},
        {"lossless-alpha.webp", "WebP", kSourceWidth, kSourceHeight, false, false},
        {"icc.webp", "WebP", kSourceWidth, kSourceHeight, false, true},
        {"animated.webp", "WebP", kSourceWidth, kSourceHeight, false, false},
    };
    return cases;
}

PhotoFixture MakePhotoFixture(const PhotoCase& photoCase, const fs::path& folder) {
    PhotoFixture fixture;
    fixture.file = folder / photoCase.name;
    fixture.reference = Makers().at(photoCase.name).make(fixture.file, folder);
    if (photoCase.keepsIccProfile) fixture.sourceProfile = TestProfile();
    return fixture;
}

fs::path MakeTruncated(const PhotoCase& photoCase, const fs::path& folder) {
    const fs::path whole = folder / ("whole-" + std::string(photoCase.name));
    Makers().at(photoCase.name).make(whole, folder);
    auto bytes = ReadBytes(whole);
    bytes.resize(bytes.size() / 2);
    const fs::path cut = folder / ("cut-" + std::string(photoCase.name));
    WriteBytes(cut, bytes);
    fs::remove(whole);
    return cut;
}

void RunTool(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

Bitmap ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6" && magic != "P5") throw std::runtime_error("not a PPM: " + path.string());
    int width = 0, height = 0, maximum = 0;
    in >> width >> height >> maximum;
    in.get();
    if (maximum != 255) throw std::runtime_error("not 8 bits: " + path.string());
    const int channels = magic == "P6" ? 3 : 1;
    Bitmap bitmap(width, height);
    std::vector<char> line(static_cast<std::size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        in.read(line.data(), static_cast<std::streamsize>(line.size()));
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                bitmap.row(y)[3 * x + c] = static_cast<std::uint8_t>(
                    line[static_cast<std::size_t>(channels * x + (channels == 3 ? 2 - c : 0))]);
    }
    if (!in) throw std::runtime_error("short PPM: " + path.string());
    return bitmap;
}

void WritePpm(const fs::path& path, const Bitmap& bitmap) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << bitmap.width() << ' ' << bitmap.height() << "\n255\n";
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::uint8_t* bgr = bitmap.row(y) + 3 * x;
            const char rgb[3] = {static_cast<char>(bgr[2]), static_cast<char>(bgr[1]),
                                 static_cast<char>(bgr[0])};
            out.write(rgb, 3);
        }
}

double MeanChannelDifference(const Bitmap& a, const Bitmap& b) {
    if (a.ByteSize() != b.ByteSize() || a.ByteSize() == 0) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.ByteSize(); ++i)
        sum += std::abs(int(a.data()[i]) - int(b.data()[i]));
    return sum / double(a.ByteSize());
}

} // namespace pictoraft::test_support
