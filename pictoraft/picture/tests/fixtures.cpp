#include "pictoraft/picture/tests/fixtures.h"

#include <algorithm>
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

std::vector<std::uint8_t> ExifPayload(int orientation, bool bigEndian) {
    std::vector<std::uint8_t> out{'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](unsigned v) {
        if (bigEndian)
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(8); // the first directory follows the header
    u16(3); // entries
    // Make (ASCII, 4 bytes inline), Orientation (SHORT), XResolution (RATIONAL, far away)
    u16(0x010F);
    u16(2);
    u32(4);
    out.insert(out.end(), {'C', 'a', 'm', 0});
    u16(0x0112);
    u16(3);
    u32(1);
    u16(static_cast<unsigned>(orientation));
    u16(0);
    u16(0x011A);
    u16(5);
    u32(1);
    u32(8 + 2 + 3 * 12 + 4);
    u32(0); // no next directory
    u32(72);
    u32(1);
    return out;
}

std::vector<std::uint8_t> FakeIccProfile(const char* colourSpace, std::size_t size) {
    std::vector<std::uint8_t> profile(size);
    for (std::size_t i = 128; i < size; ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7 + 3);
    profile[0] = static_cast<std::uint8_t>(size >> 24);
    profile[1] = static_cast<std::uint8_t>(size >> 16);
    profile[2] = static_cast<std::uint8_t>(size >> 8);
    profile[3] = static_cast<std::uint8_t>(size);
    std::copy_n("mntr", 4, profile.begin() + 12);
    std::copy_n(colourSpace, 4, profile.begin() + 16);
    std::copy_n("XYZ ", 4, profile.begin() + 20);
    std::copy_n("acsp", 4, profile.begin() + 36);
    profile[8] = 2; // version 2.1
    profile[9] = 0x10;
    return profile;
}

std::vector<std::uint8_t> WithIccProfile(std::vector<std::uint8_t> stream,
                                         const std::vector<std::uint8_t>& profile,
                                         std::size_t chunkBytes) {
    std::vector<std::uint8_t> markers;
    const std::size_t count = (profile.size() + chunkBytes - 1) / chunkBytes;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t first = n * chunkBytes;
        const std::size_t length = std::min(chunkBytes, profile.size() - first);
        const std::size_t segment = 2 + 12 + 2 + length;
        markers.insert(markers.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(segment >> 8),
                                       static_cast<std::uint8_t>(segment)});
        const char signature[] = "ICC_PROFILE"; // with its terminating zero
        markers.insert(markers.end(), signature, signature + 12);
        markers.push_back(static_cast<std::uint8_t>(n + 1));
        markers.push_back(static_cast<std::uint8_t>(count));
        markers.insert(markers.end(), profile.begin() + static_cast<std::ptrdiff_t>(first),
                       profile.begin() + static_cast<std::ptrdiff_t>(first + length));
    }
    stream.insert(stream.begin() + 2, markers.begin(), markers.end());
    return stream;
}

std::vector<std::uint8_t> IccProfileOf(const std::vector<std::uint8_t>& stream) {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> chunks;
    std::size_t at = 2;
    while (at + 4 <= stream.size() && stream[at] == 0xFF && stream[at + 1] != 0xDA) {
        const std::size_t length = std::size_t{stream[at + 2]} << 8 | stream[at + 3];
        if (at + 2 + length > stream.size()) break;
        const auto* body = stream.data() + at + 4;
        if (stream[at + 1] == 0xE2 && length >= 16 && std::equal(body, body + 12, "ICC_PROFILE"))
            chunks.emplace_back(body[12], std::vector<std::uint8_t>(body + 14, body + length - 2));
        at += 2 + length;
    }
    std::sort(chunks.begin(), chunks.end());
    std::vector<std::uint8_t> profile;
    for (const auto& chunk : chunks)
        profile.insert(profile.end(), chunk.second.begin(), chunk.second.end());
    return profile;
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
