#include "pictoraft/picture/photo_metadata.h"

#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/exif_tiff.h"
#include "pictoraft/picture/picture_error.h"

#include <algorithm>
#include <cstring>

namespace pictoraft {

namespace {

constexpr int kApp0 = 0xE0;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp13 = 0xED;
constexpr int kApp14 = 0xEE;
constexpr int kComment = 0xFE;
constexpr std::size_t kExifHeaderSize = 6;
// A segment's payload is at most 65535 bytes less its length field.
constexpr std::size_t kMaxPayload = 65533;

const char kWarning[] = "its Exif block could not be read, so the result carries none";

bool StartsWith(std::span<const std::uint8_t> payload, const char* signature) {
    const std::size_t size = std::strlen(signature) + 1; // the terminating zero belongs to it
    return payload.size() >= size && std::memcmp(payload.data(), signature, size) == 0;
}

bool IsXmp(std::span<const std::uint8_t> payload) {
    return StartsWith(payload, "http://ns.adobe.com/xap/1.0/") ||
           StartsWith(payload, "http://ns.adobe.com/xmp/extension/");
}

enum class Directory { Image, Exif };

// The fields Safe keeps: when, with what, and who may use it; never where or whose.
bool SafeTag(Directory directory, unsigned tag) {
    if (directory == Directory::Image) {
        switch (tag) {
        case 0x010E: // image description
        case 0x010F: // make
        case 0x0110: // model
        case 0x0112: // orientation
        case 0x0132: // date and time (modified)
        case 0x013B: // artist
        case 0x8298: // copyright
            return true;
        default:
            return false;
        }
    }
    switch (tag) {
    case 0x829A: // exposure time
    case 0x829D: // f-number
    case 0x8822: // exposure program
    case 0x8827: // ISO
    case 0x9000: // Exif version: the directory is not well-formed without it
    case 0x9003: // date and time original
    case 0x9004: // date and time digitized
    case 0x9010: // offset time (modified)
    case 0x9011: // offset time original
    case 0x9012: // offset time digitized
    case 0x9201: // shutter speed value
    case 0x9202: // aperture value
    case 0x9204: // exposure bias
    case 0x9209: // flash
    case 0x920A: // focal length
    case 0x9290: // sub-seconds (modified)
    case 0x9291: // sub-seconds original
    case 0x9292: // sub-seconds digitized
    case 0xA002: // pixel width
    case 0xA003: // pixel height
    case 0xA402: // exposure mode
    case 0xA403: // white balance
    case 0xA405: // focal length in 35 mm film
    case 0xA432: // lens focal lengths and apertures
    case 0xA433: // lens make
    case 0xA434: // lens model
        return true;
    default:
        return false;
    }
}

void KeepSafe(std::vector<ExifEntry>& entries, Directory directory) {
    std::erase_if(entries, [directory](const ExifEntry& e) { return !SafeTag(directory, e.tag); });
}

// Sets a number field that is present to `value` (as a LONG when a SHORT cannot hold it).
void SetNumber(std::vector<ExifEntry>& entries, unsigned tag, std::uint32_t value, bool little) {
    for (auto& entry : entries) {
        if (entry.tag != tag) continue;
        const bool asShort = entry.type == kExifShort && value <= 0xFFFF;
        entry.type = asShort ? kExifShort : kExifLong;
        entry.count = 1;
        entry.value = asShort ? ExifShortValue(value, little) : ExifLongValue(value, little);
    }
}

std::uint16_t BigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

} // namespace

MetadataMode MetadataModeFromNumber(int number) {
    return number <= 0 ? MetadataMode::None : number == 1 ? MetadataMode::Safe : MetadataMode::All;
}

bool SafeExifTag(int directory, unsigned tag) {
    if (directory != 0 && directory != 1) return false;
    return SafeTag(directory == 0 ? Directory::Image : Directory::Exif, tag);
}

void CollectMetadata(SourceMetadata& metadata, int marker, std::span<const std::uint8_t> payload) {
    if (marker == kApp1 && IsExifBlock(payload)) {
        if (metadata.exif.empty()) metadata.exif.assign(payload.begin(), payload.end());
        return;
    }
    if ((marker == kApp1 && IsXmp(payload)) ||
        (marker == kApp13 && StartsWith(payload, "Photoshop 3.0")) || marker == kComment)
        metadata.details.push_back({marker, {payload.begin(), payload.end()}});
}

std::optional<std::vector<std::uint8_t>> FilteredExif(std::span<const std::uint8_t> exif,
                                                      MetadataMode mode, const ResultFacts& facts,
                                                      bool* unreadable) {
    if (unreadable != nullptr) *unreadable = false;
    if (mode == MetadataMode::None || exif.empty()) return std::nullopt;
    std::optional<ExifTiff> tiff;
    if (IsExifBlock(exif)) tiff = ReadExifTiff(exif.subspan(kExifHeaderSize));
    if (!tiff) {
        if (unreadable != nullptr) *unreadable = true;
        return std::nullopt;
    }
    const bool little = tiff->littleEndian;
    if (mode == MetadataMode::Safe) {
        KeepSafe(tiff->image, Directory::Image);
        KeepSafe(tiff->exif, Directory::Exif);
        tiff->gps.clear();
        tiff->interop.clear();
    }
    if (facts.stoodUpright) SetNumber(tiff->image, 0x0112, 1, little);
    if (facts.width > 0 && facts.height > 0) {
        const auto width = static_cast<std::uint32_t>(facts.width);
        const auto height = static_cast<std::uint32_t>(facts.height);
        SetNumber(tiff->image, 0x0100, width, little);
        SetNumber(tiff->image, 0x0101, height, little);
        SetNumber(tiff->exif, 0xA002, width, little);
        SetNumber(tiff->exif, 0xA003, height, little);
    }
    std::vector<std::uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
    const auto body = WriteExifTiff(*tiff);
    payload.insert(payload.end(), body.begin(), body.end());
    // Dropping the thumbnail never grows a block, but padding to even offsets can by a
    // few bytes; a block that no longer fits a segment is left out rather than cut.
    if (payload.size() > kMaxPayload) {
        if (unreadable != nullptr) *unreadable = true;
        return std::nullopt;
    }
    return payload;
}

MetadataResult MetadataForResult(const SourceMetadata& source, MetadataMode mode,
                                 const ResultFacts& facts) {
    MetadataResult result;
    if (mode == MetadataMode::None) return result;
    bool unreadable = false;
    if (auto exif = FilteredExif(source.exif, mode, facts, &unreadable))
        result.segments.push_back({kApp1, std::move(*exif)});
    if (unreadable) result.warning = kWarning;
    if (mode == MetadataMode::All)
        result.segments.insert(result.segments.end(), source.details.begin(), source.details.end());
    return result;
}

std::vector<std::uint8_t> CopyWithMetadata(std::span<const std::uint8_t> jpeg, MetadataMode mode,
                                           std::string* warning) {
    if (mode != MetadataMode::Safe) return {jpeg.begin(), jpeg.end()};
    auto fail = [] { throw PictureFormatError("The JPEG's marker segments could not be walked"); };
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) fail();
    std::vector<std::uint8_t> out{0xFF, 0xD8};
    bool exifDone = false;
    std::size_t at = 2;
    while (true) {
        if (at >= jpeg.size() || jpeg[at] != 0xFF) fail();
        std::size_t markerAt = at;
        while (markerAt + 1 < jpeg.size() && jpeg[markerAt + 1] == 0xFF)
            ++markerAt; // fill bytes
        if (markerAt + 1 >= jpeg.size()) fail();
        const int marker = jpeg[markerAt + 1];
        // The scans and everything after them are the picture itself: copied untouched.
        if (marker == 0xDA || marker == 0xD9) {
            out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(markerAt), jpeg.end());
            return out;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(marker)});
            at = markerAt + 2;
            continue;
        }
        if (markerAt + 4 > jpeg.size()) fail();
        const std::size_t length = BigEndian16(jpeg, markerAt + 2);
        if (length < 2 || markerAt + 2 + length > jpeg.size()) fail();
        const auto payload = jpeg.subspan(markerAt + 4, length - 2);
        const auto whole = jpeg.subspan(markerAt, 2 + length);
        at = markerAt + 2 + length;

        bool keep = true;
        if (marker == kApp1 && IsExifBlock(payload) && !exifDone) {
            exifDone = true;
            bool unreadable = false;
            // The pixels are not touched: the orientation and sizes stay true as they are.
            const auto filtered =
                FilteredExif(payload, mode, ResultFacts{0, 0, false}, &unreadable);
            if (unreadable && warning != nullptr) *warning = kWarning;
            if (filtered) {
                const std::size_t size = filtered->size() + 2;
                out.insert(out.end(),
                           {0xFF, static_cast<std::uint8_t>(kApp1),
                            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
                out.insert(out.end(), filtered->begin(), filtered->end());
            }
            keep = false;
        } else if (marker == kApp0) {
            keep = StartsWith(payload, "JFIF");
        } else if (marker == kApp2) {
            keep = StartsWith(payload, "ICC_PROFILE");
        } else if (marker == kApp14) {
            keep = payload.size() >= 5 && std::memcmp(payload.data(), "Adobe", 5) == 0;
        } else if ((marker >= kApp1 && marker <= 0xEF) || marker == kComment) {
            keep = false;
        }
        if (keep) out.insert(out.end(), whole.begin(), whole.end());
    }
}

} // namespace pictoraft
