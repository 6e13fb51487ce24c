// Which photo details a result carries: the one rule every writer of pictures follows
// (the command-line tool, the workers, rotation, titles and the viewer's replace).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pictoraft {

enum class MetadataMode {
    None, // re-encoded results carry no Exif, XMP or IPTC; byte copies stay as they are
    Safe, // when and with what (date, camera, lens, exposure, credits); never where or who
    All,  // everything the source had but its thumbnail
};

// The settings file's number (0, 1, 2) as a mode; anything else is clamped into range.
MetadataMode MetadataModeFromNumber(int number);

// One marker segment: its marker code (0xE1 for APP1) and the payload after the length.
struct JpegSegment {
    int marker = 0;
    std::vector<std::uint8_t> payload;
};

// The details segments a JPEG source carries, as found before its first scan.
struct SourceMetadata {
    std::vector<std::uint8_t> exif;   // the first Exif APP1 payload, "Exif\0\0" included
    std::vector<JpegSegment> details; // XMP and IPTC blocks and comments, in file order
};

// Sorts one marker segment into `metadata` when it is a details segment.
void CollectMetadata(SourceMetadata& metadata, int marker, std::span<const std::uint8_t> payload);

// The facts about the result the written details must agree with.
struct ResultFacts {
    int width = 0;
    int height = 0;
    // The pixels were stood upright by the source's orientation: the tag is then 1.
    bool stoodUpright = true;
};

struct MetadataResult {
    std::vector<JpegSegment> segments; // to write after the frame's start, in this order
    std::string warning; // set when the source's Exif could not be read and was dropped
};

// The details segments a re-encoded result carries under `mode`.
MetadataResult MetadataForResult(const SourceMetadata& source, MetadataMode mode,
                                 const ResultFacts& facts);

// The bytes a byte-for-byte copy of a JPEG writes under `mode`: the source itself, except
// in Safe, where the segments before the first scan are filtered (the Exif rewritten to
// the kept fields, other details segments dropped) and everything else, the compressed
// data included, is copied untouched. `warning` as in MetadataResult. A stream whose
// segments cannot be walked raises JpegError.
std::vector<std::uint8_t> CopyWithMetadata(std::span<const std::uint8_t> jpeg, MetadataMode mode,
                                           std::string* warning = nullptr);

// The Exif payload ("Exif\0\0" and TIFF) filtered for a result under a mode other than
// None; nothing when the source is empty or cannot be parsed (then `unreadable` is set).
std::optional<std::vector<std::uint8_t>> FilteredExif(std::span<const std::uint8_t> exif,
                                                      MetadataMode mode, const ResultFacts& facts,
                                                      bool* unreadable = nullptr);

// Whether an Exif tag of a directory stays under Safe. `directory` is 0 for the first
// image's, 1 for the Exif directory's; no GPS or interoperability tag is kept.
bool SafeExifTag(int directory, unsigned tag);

} // namespace pictoraft
