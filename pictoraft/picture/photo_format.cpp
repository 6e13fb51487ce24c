#include "pictoraft/picture/photo_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>

namespace pictoraft {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature,
                std::size_t at = 0) {
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

std::string_view Brand(std::span<const std::uint8_t> bytes, std::size_t at) {
    return {reinterpret_cast<const char*>(bytes.data() + at), 4};
}

// Brands of HEIF files whose pictures are HEVC-coded: stills, collections, sequences
// and their multi-layer variants.
constexpr std::array<std::string_view, 8> kHevcBrands = {"heic", "heix", "hevc", "hevx",
                                                         "heim", "heis", "hevm", "hevs"};
constexpr std::array<std::string_view, 2> kAvifBrands = {"avif", "avis"};
// Brands that say "HEIF" without naming the coding; the compatible brands then tell.
constexpr std::array<std::string_view, 3> kGenericHeifBrands = {"mif1", "msf1", "miaf"};

bool In(std::string_view brand, std::span<const std::string_view> brands) {
    return std::ranges::find(brands, brand) != brands.end();
}

// An ISO media file type box: size, "ftyp", major brand, minor version, compatible brands.
DetectedFormat FromFileTypeBox(std::span<const std::uint8_t> bytes) {
    const std::size_t boxSize = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                std::uint32_t{bytes[2]} << 8 | bytes[3];
    const std::size_t end = std::min(bytes.size(), std::max<std::size_t>(boxSize, 16));
    const std::string_view major = Brand(bytes, 8);
    bool hevc = In(major, kHevcBrands);
    bool avif = In(major, kAvifBrands);
    bool heif = hevc || avif || In(major, kGenericHeifBrands);
    for (std::size_t at = 16; at + 4 <= end; at += 4) {
        const std::string_view brand = Brand(bytes, at);
        hevc = hevc || In(brand, kHevcBrands);
        avif = avif || In(brand, kAvifBrands);
        heif = heif || In(brand, kGenericHeifBrands);
    }
    // The major brand decides when a file claims both codings.
    if (In(major, kAvifBrands)) return {PhotoFormat::Unsupported, "AVIF"};
    if (hevc) return {PhotoFormat::Heif, "HEIF"};
    if (avif) return {PhotoFormat::Unsupported, "AVIF"};
    if (heif) return {PhotoFormat::Unsupported, "HEIF (not HEVC-coded)"};
    return {};
}

} // namespace

DetectedFormat DetectPhotoFormat(std::span<const std::uint8_t> bytes) {
    using namespace std::string_view_literals; // signatures with zero bytes in them
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return {PhotoFormat::Jpeg, "JPEG"};
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return {PhotoFormat::Png, "PNG"};
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8))
        return {PhotoFormat::WebP, "WebP"};
    if (StartsWith(bytes, "ftyp", 4) && bytes.size() >= 16) {
        if (auto detected = FromFileTypeBox(bytes); detected.format != PhotoFormat::Unknown)
            return detected;
    }
    if (StartsWith(bytes, "BM")) return {PhotoFormat::Bmp, "BMP"};
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return {PhotoFormat::Unsupported, "GIF"};
    if (StartsWith(bytes, "II*\0"sv) || StartsWith(bytes, "MM\0*"sv))
        return {PhotoFormat::Unsupported, "TIFF"};
    if (StartsWith(bytes, "\0\0\0\x0CjP  \r\n\x87\n"sv) || StartsWith(bytes, "\xFF\x4F\xFF\x51"))
        return {PhotoFormat::Unsupported, "JPEG 2000"};
    if (StartsWith(bytes, "\xFF\x0A") || StartsWith(bytes, "\0\0\0\x0CJXL \r\n\x87\n"sv))
        return {PhotoFormat::Unsupported, "JPEG XL"};
    if (StartsWith(bytes, "8BPS")) return {PhotoFormat::Unsupported, "Photoshop (PSD)"};
    return {};
}

DetectedFormat DetectFileFormat(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char start[kFormatSniffBytes];
    file.read(start, sizeof start);
    return DetectPhotoFormat(std::span(reinterpret_cast<const std::uint8_t*>(start),
                                       static_cast<std::size_t>(file.gcount())));
}

std::string NotSupportedText(const DetectedFormat& detected) {
    return detected.name + " pictures are not supported";
}

} // namespace pictoraft
