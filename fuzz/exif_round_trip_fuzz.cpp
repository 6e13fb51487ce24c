// The Exif reader and writer: whatever is read is written and read again to the same
// fields, and the safe filter leaves only its own fields.
#include "pictoraft/picture/exif_tiff.h"
#include "pictoraft/picture/photo_metadata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using pictoraft::ExifEntry;

bool SameEntries(const std::vector<ExifEntry>& a, const std::vector<ExifEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tag != b[i].tag || a[i].type != b[i].type || a[i].count != b[i].count ||
            a[i].value != b[i].value)
            return false;
    return true;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> tiff(data, size);
    const auto first = pictoraft::ReadExifTiff(tiff);
    if (!first) return 0;
    const auto written = pictoraft::WriteExifTiff(*first);
    const auto second = pictoraft::ReadExifTiff(written);
    Check(second.has_value());
    Check(second->littleEndian == first->littleEndian);
    Check(!second->hadThumbnail);
    Check(SameEntries(first->image, second->image));
    Check(SameEntries(first->exif, second->exif));
    Check(SameEntries(first->gps, second->gps));
    Check(SameEntries(first->interop, second->interop));
    Check(pictoraft::WriteExifTiff(*second) == written);

    std::vector<std::uint8_t> block{'E', 'x', 'i', 'f', 0, 0};
    block.insert(block.end(), tiff.begin(), tiff.end());
    const auto safe =
        pictoraft::FilteredExif(block, pictoraft::MetadataMode::Safe, {640, 480, true});
    if (!safe) return 0; // only when the written block would not fit a segment
    const auto kept = pictoraft::ReadExifTiff(std::span(*safe).subspan(6));
    Check(kept.has_value());
    Check(kept->gps.empty() && kept->interop.empty());
    for (const auto& entry : kept->image)
        Check(pictoraft::SafeExifTag(0, entry.tag));
    for (const auto& entry : kept->exif)
        Check(pictoraft::SafeExifTag(1, entry.tag));
    return 0;
}
