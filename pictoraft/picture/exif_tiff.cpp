#include "pictoraft/picture/exif_tiff.h"

#include "pictoraft/picture/tiff_reader.h"

#include <algorithm>
#include <array>

namespace pictoraft {

namespace {

// Bytes per value of the TIFF types 1..12; 0 for types we cannot size (and so cannot move).
std::size_t TypeSize(unsigned type) {
    constexpr std::array<std::size_t, 13> kSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < kSizes.size() ? kSizes[type] : 0;
}

// Tags whose values are offsets to data outside the directory (image strips, tiles, a
// JPEG thumbnail, sub-images) or to directories handled by position: copied as they are,
// they would point into the wrong place of the new block.
bool PointsElsewhere(unsigned tag) {
    switch (tag) {
    case 0x0111: // strip offsets
    case 0x0117: // strip byte counts
    case 0x0144: // tile offsets
    case 0x0145: // tile byte counts
    case 0x014A: // sub-image directories
    case 0x0201: // JPEG thumbnail offset
    case 0x0202: // JPEG thumbnail length
    case kExifPointerTag:
    case kGpsPointerTag:
    case kInteropPointerTag:
        return true;
    default:
        return false;
    }
}

// The directory reading Exif needs on top of the TIFF reads.
class Reader : public TiffReader {
public:
    using TiffReader::TiffReader;

    // The directory at `offset`: its movable entries, sorted, the first of each tag;
    // the pointers asked for in `pointers` (tag, offset) and the next directory's offset.
    // False when any part lies outside the block.
    bool ReadDirectory(std::uint32_t offset, std::vector<ExifEntry>& entries,
                       std::vector<std::pair<unsigned, std::uint32_t>>* pointers,
                       std::uint32_t* next) const {
        if (!fits(offset, 2)) return false;
        const unsigned count = u16(offset);
        if (!fits(std::uint64_t{offset} + 2, std::uint64_t{12} * count + 4)) return false;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = offset + 2 + std::size_t{12} * i;
            ExifEntry entry;
            entry.tag = static_cast<std::uint16_t>(u16(at));
            entry.type = static_cast<std::uint16_t>(u16(at + 2));
            entry.count = u32(at + 4);
            const bool pointerType = entry.type == kExifLong || entry.type == 13;
            if (pointers != nullptr && pointerType && entry.count == 1 &&
                (entry.tag == kExifPointerTag || entry.tag == kGpsPointerTag ||
                 entry.tag == kInteropPointerTag)) {
                pointers->emplace_back(entry.tag, u32(at + 8));
                continue;
            }
            const std::size_t unit = TypeSize(entry.type);
            if (unit == 0 || PointsElsewhere(entry.tag)) continue;
            const std::uint64_t size = std::uint64_t{unit} * entry.count;
            std::uint64_t valueAt = at + 8;
            if (size > 4) valueAt = u32(at + 8);
            if (!fits(valueAt, size)) return false;
            const auto tiff = bytes();
            entry.value.assign(tiff.begin() + static_cast<std::ptrdiff_t>(valueAt),
                               tiff.begin() + static_cast<std::ptrdiff_t>(valueAt + size));
            entries.push_back(std::move(entry));
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
        entries.erase(
            std::unique(entries.begin(), entries.end(),
                        [](const ExifEntry& a, const ExifEntry& b) { return a.tag == b.tag; }),
            entries.end());
        if (next != nullptr) *next = u32(offset + 2 + std::size_t{12} * count);
        return true;
    }
};

class Writer {
public:
    explicit Writer(bool little) : little_(little) {}

    void u16(std::size_t at, unsigned value) {
        out_[at] = static_cast<std::uint8_t>(little_ ? value : value >> 8);
        out_[at + 1] = static_cast<std::uint8_t>(little_ ? value >> 8 : value);
    }
    void u32(std::size_t at, std::uint32_t value) {
        u16(at + (little_ ? 0 : 2), value & 0xFFFF);
        u16(at + (little_ ? 2 : 0), value >> 16);
    }

    static std::size_t DirectorySize(const std::vector<ExifEntry>& entries) {
        std::size_t size = 2 + 12 * entries.size() + 4;
        for (const auto& entry : entries)
            if (entry.value.size() > 4) size += (entry.value.size() + 1) & ~std::size_t{1};
        return size;
    }

    // The directory at `at` (already sized), its long values right after it.
    void WriteDirectory(std::size_t at, const std::vector<ExifEntry>& entries) {
        u16(at, static_cast<unsigned>(entries.size()));
        std::size_t values = at + 2 + 12 * entries.size() + 4;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            const std::size_t slot = at + 2 + 12 * i;
            u16(slot, entry.tag);
            u16(slot + 2, entry.type);
            u32(slot + 4, entry.count);
            if (entry.value.size() <= 4) {
                std::copy(entry.value.begin(), entry.value.end(),
                          out_.begin() + static_cast<std::ptrdiff_t>(slot + 8));
            } else {
                u32(slot + 8, static_cast<std::uint32_t>(values));
                std::copy(entry.value.begin(), entry.value.end(),
                          out_.begin() + static_cast<std::ptrdiff_t>(values));
                values += (entry.value.size() + 1) & ~std::size_t{1};
            }
        }
        u32(at + 2 + 12 * entries.size(), 0); // no next directory: no thumbnail
    }

    std::vector<std::uint8_t>& out() { return out_; }

private:
    bool little_;
    std::vector<std::uint8_t> out_;
};

ExifEntry PointerEntry(std::uint16_t tag, std::uint32_t offset, bool little) {
    return ExifEntry{tag, kExifLong, 1, ExifLongValue(offset, little)};
}

void InsertSorted(std::vector<ExifEntry>& entries, ExifEntry entry) {
    const auto at = std::lower_bound(
        entries.begin(), entries.end(), entry.tag,
        [](const ExifEntry& existing, std::uint16_t tag) { return existing.tag < tag; });
    entries.insert(at, std::move(entry));
}

std::vector<ExifEntry> Sorted(std::vector<ExifEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
    return entries;
}

} // namespace

std::optional<ExifTiff> ReadExifTiff(std::span<const std::uint8_t> tiff) {
    Reader reader(tiff);
    if (!reader.ReadHeader()) return std::nullopt;
    ExifTiff result;
    result.littleEndian = reader.little();
    std::vector<std::pair<unsigned, std::uint32_t>> pointers;
    std::uint32_t next = 0;
    if (!reader.ReadDirectory(reader.u32(4), result.image, &pointers, &next)) return std::nullopt;
    result.hadThumbnail = next != 0;
    std::vector<std::pair<unsigned, std::uint32_t>> exifPointers;
    for (const auto& [tag, offset] : pointers) {
        if (tag == kExifPointerTag) {
            if (!result.exif.empty() ||
                !reader.ReadDirectory(offset, result.exif, &exifPointers, nullptr))
                return std::nullopt;
        } else if (tag == kGpsPointerTag) {
            if (!result.gps.empty() || !reader.ReadDirectory(offset, result.gps, nullptr, nullptr))
                return std::nullopt;
        }
    }
    for (const auto& [tag, offset] : exifPointers) {
        if (tag != kInteropPointerTag) continue;
        if (!result.interop.empty() ||
            !reader.ReadDirectory(offset, result.interop, nullptr, nullptr))
            return std::nullopt;
    }
    return result;
}

std::vector<std::uint8_t> WriteExifTiff(const ExifTiff& tiff) {
    const bool little = tiff.littleEndian;
    std::vector<ExifEntry> image = Sorted(tiff.image);
    std::vector<ExifEntry> exif = Sorted(tiff.exif);
    const std::vector<ExifEntry> interop = Sorted(tiff.interop);
    const std::vector<ExifEntry> gps = Sorted(tiff.gps);
    // Pointer entries first with a placeholder: their size does not depend on the offset.
    const bool writeInterop = !interop.empty();
    const bool writeExif = !exif.empty() || writeInterop;
    const bool writeGps = !gps.empty();
    if (writeInterop) InsertSorted(exif, PointerEntry(kInteropPointerTag, 0, little));
    if (writeExif) InsertSorted(image, PointerEntry(kExifPointerTag, 0, little));
    if (writeGps) InsertSorted(image, PointerEntry(kGpsPointerTag, 0, little));

    const std::size_t imageAt = 8;
    const std::size_t exifAt = imageAt + Writer::DirectorySize(image);
    const std::size_t interopAt = exifAt + (writeExif ? Writer::DirectorySize(exif) : 0);
    const std::size_t gpsAt = interopAt + (writeInterop ? Writer::DirectorySize(interop) : 0);
    const std::size_t end = gpsAt + (writeGps ? Writer::DirectorySize(gps) : 0);

    auto setPointer = [little](std::vector<ExifEntry>& entries, std::uint16_t tag,
                               std::size_t offset) {
        for (auto& entry : entries)
            if (entry.tag == tag)
                entry.value = ExifLongValue(static_cast<std::uint32_t>(offset), little);
    };
    setPointer(image, kExifPointerTag, exifAt);
    setPointer(image, kGpsPointerTag, gpsAt);
    setPointer(exif, kInteropPointerTag, interopAt);

    Writer writer(little);
    writer.out().assign(end, 0);
    writer.out()[0] = writer.out()[1] = little ? 'I' : 'M';
    writer.u16(2, 42);
    writer.u32(4, static_cast<std::uint32_t>(imageAt));
    writer.WriteDirectory(imageAt, image);
    if (writeExif) writer.WriteDirectory(exifAt, exif);
    if (writeInterop) writer.WriteDirectory(interopAt, interop);
    if (writeGps) writer.WriteDirectory(gpsAt, gps);
    return std::move(writer.out());
}

std::vector<std::uint8_t> ExifShortValue(unsigned value, bool littleEndian) {
    const auto low = static_cast<std::uint8_t>(value), high = static_cast<std::uint8_t>(value >> 8);
    return littleEndian ? std::vector<std::uint8_t>{low, high}
                        : std::vector<std::uint8_t>{high, low};
}

std::vector<std::uint8_t> ExifLongValue(std::uint32_t value, bool littleEndian) {
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(littleEndian ? i : 3 - i)] =
            static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

std::optional<std::uint32_t> ExifNumber(const ExifEntry& entry, bool littleEndian) {
    const auto& v = entry.value;
    if (entry.type == kExifShort && v.size() >= 2)
        return littleEndian ? v[0] | v[1] << 8 : v[0] << 8 | v[1];
    if (entry.type == kExifLong && v.size() >= 4)
        return littleEndian ? std::uint32_t{v[0]} | std::uint32_t{v[1]} << 8 |
                                  std::uint32_t{v[2]} << 16 | std::uint32_t{v[3]} << 24
                            : std::uint32_t{v[3]} | std::uint32_t{v[2]} << 8 |
                                  std::uint32_t{v[1]} << 16 | std::uint32_t{v[0]} << 24;
    return std::nullopt;
}

} // namespace pictoraft
