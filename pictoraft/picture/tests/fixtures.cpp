#include "pictoraft/picture/tests/fixtures.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace pictoraft::test_support {

TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("pictoraft-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bitmap RampBitmap(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* pixel = bitmap.row(y) + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            pixel[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            pixel[2] =
                static_cast<std::uint8_t>(64 + (x + y) * 127 / std::max(1, width + height - 2));
        }
    return bitmap;
}

namespace {

std::vector<std::uint8_t> SampleRow(const Bitmap& bitmap, int y, StreamKind kind) {
    std::vector<std::uint8_t> row;
    const auto* source = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
        const std::uint8_t b = source[3 * x], g = source[3 * x + 1], r = source[3 * x + 2];
        switch (kind) {
        case StreamKind::Gray:
            row.push_back(static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000));
            break;
        case StreamKind::CmykAdobe:
        case StreamKind::Ycck:
            // No black ink; Adobe stores 255 - ink, so the stored values are the RGB levels.
            row.insert(row.end(), {r, g, b, 255});
            break;
        default:
            row.insert(row.end(), {r, g, b});
            break;
        }
    }
    return row;
}

} // namespace

std::vector<std::uint8_t> MakeJpegStream(const Bitmap& bitmap, StreamKind kind,
                                         const std::string& comment,
                                         const std::vector<std::uint8_t>& exifPayload) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bitmap.width());
    info.image_height = static_cast<JDIMENSION>(bitmap.height());
    switch (kind) {
    case StreamKind::Gray:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case StreamKind::CmykAdobe:
    case StreamKind::Ycck:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    }
    jpeg_set_defaults(&info);
    if (kind == StreamKind::Ycck) jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == StreamKind::Progressive) jpeg_simple_progression(&info);
    if (kind == StreamKind::Arithmetic) info.arith_code = TRUE;
    jpeg_start_compress(&info, TRUE);
    if (!exifPayload.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, exifPayload.data(),
                          static_cast<unsigned>(exifPayload.size()));
    if (!comment.empty())
        jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          static_cast<unsigned>(comment.size()));
    for (int y = 0; y < bitmap.height(); ++y) {
        auto row = SampleRow(bitmap, y, kind);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> stream(buffer, buffer + size);
    std::free(buffer);
    return stream;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("test could not read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("test could not write " + path.string());
}

int MaxChannelDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format())
        throw std::runtime_error("bitmaps differ in size or format");
    int worst = 0;
    for (std::size_t i = 0; i < a.ByteSize(); ++i)
        worst = std::max(worst, std::abs(int{a.data()[i]} - int{b.data()[i]}));
    return worst;
}

} // namespace pictoraft::test_support
