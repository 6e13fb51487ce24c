#include "pictoraft/picture/heif_grid.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace pictoraft {

namespace {

// A bounds-checked reader over one box's payload; any read past the end makes it fail.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t number(std::size_t size) {
        if (size > 8 || size > bytes_.size() - at_) {
            failed_ = true;
            at_ = bytes_.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = value << 8 | bytes_[at_++];
        return value;
    }
    std::string_view type() {
        if (4 > bytes_.size() - at_) {
            failed_ = true;
            return {};
        }
        const std::string_view text(reinterpret_cast<const char*>(&bytes_[at_]), 4);
        at_ += 4;
        return text;
    }
    void skip(std::uint64_t size) {
        if (size > bytes_.size() - at_) failed_ = true;
        at_ = size > bytes_.size() - at_ ? bytes_.size() : at_ + static_cast<std::size_t>(size);
    }
    bool failed() const { return failed_; }
    std::size_t at() const { return at_; }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

struct Box {
    std::string_view type;
    std::span<const std::uint8_t> payload;
};

// The boxes of a span, in order, until one does not fit.
template <typename Visit> void ForEachBox(std::span<const std::uint8_t> bytes, Visit&& visit) {
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        Reader header(bytes.subspan(at));
        std::uint64_t size = header.number(4);
        const std::string_view type = header.type();
        if (size == 1) size = header.number(8);
        if (size == 0) size = bytes.size() - at;
        if (header.failed() || size < header.at() || size > bytes.size() - at) return;
        const std::size_t headerSize = header.at();
        visit(Box{type, bytes.subspan(at + headerSize, size - headerSize)});
        at += size;
    }
}

struct Location {
    int constructionMethod = 0;
    std::uint64_t offset = 0; // base offset plus the first extent's offset
    std::uint64_t length = 0;
};

// Read as libheif reads it: a field of any size but 4 or 8 bytes is not read at all
// (and counts as 0), an extent's index only from version 2 on.
std::optional<Location> LocationOf(std::span<const std::uint8_t> iloc, std::uint32_t item) {
    Reader in(iloc);
    const auto version = in.number(1);
    in.number(3);
    const auto sizes = in.number(2);
    const auto readable = [](std::uint64_t size) -> std::size_t {
        return size == 4 || size == 8 ? static_cast<std::size_t>(size) : 0;
    };
    const std::size_t offsetSize = readable(sizes >> 12), lengthSize = readable((sizes >> 8) & 15),
                      baseOffsetSize = readable((sizes >> 4) & 15),
                      indexSize = version > 1 ? readable(sizes & 15) : 0;
    const auto count = in.number(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && !in.failed(); ++i) {
        Location location;
        const auto id = in.number(version < 2 ? 2 : 4);
        if (version >= 1) location.constructionMethod = static_cast<int>(in.number(2) & 15);
        in.number(2); // data reference index
        const auto base = in.number(baseOffsetSize);
        const auto extents = in.number(2);
        for (std::uint64_t e = 0; e < extents && !in.failed(); ++e) {
            in.number(indexSize);
            const auto offset = in.number(offsetSize);
            const auto length = in.number(lengthSize);
            if (e == 0) location.offset = base + offset, location.length = length;
            // Extents of no bytes at all would keep the loop going without reading.
            if (indexSize + offsetSize + lengthSize == 0) break;
        }
        if (id == item && extents > 0 && !in.failed()) return location;
    }
    return std::nullopt;
}

// Reads the bits of a NAL unit's payload, its emulation prevention bytes dropped.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> nal) {
        int zeros = 0;
        for (const std::uint8_t byte : nal) {
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            bytes_.push_back(byte);
        }
    }
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (at_ >= bytes_.size() * 8) {
                failed_ = true;
                return 0;
            }
            value = value << 1 | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
            ++at_;
        }
        return value;
    }
    // Exp-Golomb: leading zeros, a one, then as many bits.
    std::uint64_t golomb() {
        int zeros = 0;
        while (bits(1) == 0 && !failed_)
            if (++zeros > 31) failed_ = true;
        if (failed_) return 0;
        return (std::uint64_t{1} << zeros) - 1 + bits(zeros);
    }
    bool failed() const { return failed_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// pic_width_in_luma_samples and pic_height_in_luma_samples of an HEVC sequence
// parameter set (after its two-byte NAL header).
std::optional<GridSize> SequenceSize(std::span<const std::uint8_t> nal) {
    if (nal.size() < 2) return std::nullopt;
    BitReader in(nal.subspan(2));
    in.bits(4); // video parameter set id
    const int subLayers = static_cast<int>(in.bits(3));
    in.bits(1);
    in.bits(88); // general profile
    in.bits(8);  // general level
    std::vector<std::pair<bool, bool>> present;
    for (int i = 0; i < subLayers; ++i) {
        const bool profile = in.bits(1) != 0;
        present.emplace_back(profile, in.bits(1) != 0);
    }
    if (subLayers > 0)
        for (int i = subLayers; i < 8; ++i)
            in.bits(2);
    for (const auto& [profile, level] : present) {
        if (profile) in.bits(88);
        if (level) in.bits(8);
    }
    in.golomb();                      // sequence parameter set id
    if (in.golomb() == 3) in.bits(1); // 4:4:4 and its separate planes flag
    const auto width = in.golomb();
    const auto height = in.golomb();
    if (in.failed() || width > UINT32_MAX || height > UINT32_MAX) return std::nullopt;
    return GridSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// hvcC: 22 bytes of configuration, then arrays of NAL units by type.
std::optional<GridSize> ConfiguredSize(std::span<const std::uint8_t> hvcC) {
    Reader in(hvcC);
    in.skip(22);
    const auto arrays = in.number(1);
    std::optional<GridSize> largest;
    for (std::uint64_t a = 0; a < arrays && !in.failed(); ++a) {
        const auto type = in.number(1) & 0x3F;
        const auto units = in.number(2);
        for (std::uint64_t u = 0; u < units && !in.failed(); ++u) {
            const auto length = in.number(2);
            const auto rest = in.rest();
            if (length > rest.size()) return largest;
            constexpr std::uint64_t kSequenceParameterSet = 33;
            if (type == kSequenceParameterSet) {
                const auto size = SequenceSize(rest.first(static_cast<std::size_t>(length)));
                if (size && (!largest || std::uint64_t{size->width} * size->height >
                                             std::uint64_t{largest->width} * largest->height))
                    largest = size;
            }
            in.skip(length);
        }
    }
    return largest;
}

// The boxes of the meta box that the checks below read; within it the first box of
// each kind counts, as for libheif, should a damaged file hold two.
struct MetaBoxes {
    std::span<const std::uint8_t> properties; // iprp
    std::span<const std::uint8_t> infoBoxes;  // iinf's children
    std::span<const std::uint8_t> locations;  // iloc
    std::span<const std::uint8_t> references; // iref
    bool hasReferences = false;
    std::optional<std::size_t> itemDataStart; // where the idat's payload begins in the file
};

MetaBoxes ReadMetaBoxes(std::span<const std::uint8_t> file, std::span<const std::uint8_t> meta) {
    MetaBoxes found;
    bool hasProperties = false;
    ForEachBox(meta, [&](const Box& box) {
        Reader in(box.payload);
        if (box.type == "iprp" && !hasProperties) {
            hasProperties = true;
            found.properties = box.payload;
        } else if (box.type == "iinf" && found.infoBoxes.empty()) {
            const auto version = in.number(1);
            in.number(3);
            in.number(version == 0 ? 2 : 4);
            if (!in.failed()) found.infoBoxes = in.rest();
        } else if (box.type == "iloc" && found.locations.empty()) {
            found.locations = box.payload;
        } else if (box.type == "iref" && !found.hasReferences) {
            found.hasReferences = true;
            found.references = box.payload;
        } else if (box.type == "idat" && !found.itemDataStart) {
            found.itemDataStart = static_cast<std::size_t>(box.payload.data() - file.data());
        }
    });
    return found;
}

// Every top-level meta box's: libheif keeps the last one it can read whole, which
// depends on how deep its reading of a damaged box goes, so each is checked.
std::vector<MetaBoxes> AllMetaBoxes(std::span<const std::uint8_t> file) {
    std::vector<MetaBoxes> all;
    ForEachBox(file, [&](const Box& box) {
        if (box.type == "meta" && box.payload.size() > 4)
            all.push_back(ReadMetaBoxes(file, box.payload.subspan(4))); // after version, flags
    });
    return all;
}

// Each item's type from its infe box (version 2 and later name it); the first box of
// an id counts.
std::map<std::uint32_t, std::string_view> ItemTypes(std::span<const std::uint8_t> infoBoxes) {
    std::map<std::uint32_t, std::string_view> types;
    ForEachBox(infoBoxes, [&](const Box& box) {
        if (box.type != "infe") return;
        Reader in(box.payload);
        const auto version = in.number(1);
        in.number(3);
        if (version < 2) return;
        const auto id = static_cast<std::uint32_t>(in.number(version == 2 ? 2 : 4));
        in.number(2); // protection index
        const std::string_view type = in.type();
        if (!in.failed()) types.emplace(id, type);
    });
    return types;
}

std::optional<GridSize> LargestGridSizeIn(std::span<const std::uint8_t> file,
                                          const MetaBoxes& boxes) {
    std::vector<std::uint32_t> grids;
    for (const auto& [id, type] : ItemTypes(boxes.infoBoxes))
        if (type == "grid") grids.push_back(id);
    std::optional<GridSize> largest;
    for (const std::uint32_t grid : grids) {
        const auto location = LocationOf(boxes.locations, grid);
        if (!location) continue;
        // libheif reads an idat item from the file at the idat's payload and past its end
        // when the extent says so, so the size it will use is read from there too.
        if (location->constructionMethod > 1 ||
            (location->constructionMethod == 1 && !boxes.itemDataStart))
            continue;
        const std::span<const std::uint8_t> source =
            location->constructionMethod == 1 ? file.subspan(*boxes.itemDataStart) : file;
        if (location->offset > source.size()) continue;
        Reader in(source.subspan(static_cast<std::size_t>(location->offset)));
        in.number(1); // version
        const auto flags = in.number(1);
        in.number(2); // rows and columns less one
        const std::size_t sideSize = (flags & 1) ? 4 : 2;
        const auto width = in.number(sideSize);
        const auto height = in.number(sideSize);
        if (in.failed()) continue;
        const GridSize size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        if (!largest || std::uint64_t{size.width} * size.height >
                            std::uint64_t{largest->width} * largest->height)
            largest = size;
    }
    return largest;
}

DerivedPictures CheckDerivedPicturesIn(const MetaBoxes& boxes) {
    // The item types libheif makes pictures of.
    std::map<std::uint32_t, bool> isPicture;
    for (const auto& [id, type] : ItemTypes(boxes.infoBoxes))
        isPicture.emplace(id, type == "hvc1" || type == "grid" || type == "iden" ||
                                  type == "iovl" || type == "av01" || type == "vvc1");
    // Each item's first dimg reference list, read as libheif reads iref: one reference
    // after the other, whatever sizes their headers state.
    std::map<std::uint32_t, std::vector<std::uint32_t>> derivedFrom;
    if (boxes.references.size() >= 4) {
        Reader in(boxes.references);
        const auto version = in.number(1);
        in.number(3);
        const std::size_t idSize = version == 0 ? 2 : 4;
        while (!in.rest().empty() && !in.failed()) {
            if (in.number(4) == 1) in.number(8);
            const std::string_view type = in.type();
            if (type == "uuid") in.skip(16);
            const auto from = static_cast<std::uint32_t>(in.number(idSize));
            const auto count = in.number(2);
            std::vector<std::uint32_t> to;
            for (std::uint64_t i = 0; i < count && !in.failed(); ++i) {
                to.push_back(static_cast<std::uint32_t>(in.number(idSize)));
                if (in.rest().empty()) break;
            }
            if (in.failed()) break; // libheif refuses the whole file then
            if (type == "dimg") derivedFrom.emplace(from, std::move(to));
        }
    }
    for (const auto& [from, to] : derivedFrom) {
        const auto picture = isPicture.find(from);
        if (picture == isPicture.end() || !picture->second) continue; // never decoded
        for (const std::uint32_t id : to) {
            const auto target = isPicture.find(id);
            if (target == isPicture.end() || !target->second)
                return DerivedPictures::ReferToNoPicture;
        }
    }
    // A depth-first walk along the references: reaching an item still on the path
    // closes a circle.
    enum class Visit { OnPath, Done };
    std::map<std::uint32_t, Visit> visits;
    for (const auto& [start, ignored] : derivedFrom) {
        if (visits.count(start) != 0) continue;
        std::vector<std::pair<std::uint32_t, std::size_t>> path{{start, 0}};
        visits[start] = Visit::OnPath;
        while (!path.empty()) {
            auto& [item, next] = path.back();
            const auto found = derivedFrom.find(item);
            if (found == derivedFrom.end() || next >= found->second.size()) {
                visits[item] = Visit::Done;
                path.pop_back();
                continue;
            }
            const std::uint32_t child = found->second[next++];
            const auto seen = visits.find(child);
            if (seen != visits.end() && seen->second == Visit::OnPath)
                return DerivedPictures::Circular;
            if (seen == visits.end()) {
                visits[child] = Visit::OnPath;
                path.emplace_back(child, 0);
            }
        }
    }
    return DerivedPictures::Sound;
}

} // namespace

std::optional<GridSize> LargestCodedSize(std::span<const std::uint8_t> file) {
    std::optional<GridSize> largest;
    for (const MetaBoxes& boxes : AllMetaBoxes(file))
        ForEachBox(boxes.properties, [&](const Box& container) {
            if (container.type != "ipco") return;
            ForEachBox(container.payload, [&](const Box& property) {
                if (property.type != "hvcC") return;
                const auto size = ConfiguredSize(property.payload);
                if (size && (!largest || std::uint64_t{size->width} * size->height >
                                             std::uint64_t{largest->width} * largest->height))
                    largest = size;
            });
        });
    return largest;
}

std::optional<GridSize> LargestGridSize(std::span<const std::uint8_t> file) {
    std::optional<GridSize> largest;
    for (const MetaBoxes& boxes : AllMetaBoxes(file)) {
        const auto size = LargestGridSizeIn(file, boxes);
        if (size && (!largest || std::uint64_t{size->width} * size->height >
                                     std::uint64_t{largest->width} * largest->height))
            largest = size;
    }
    return largest;
}

DerivedPictures CheckDerivedPictures(std::span<const std::uint8_t> file) {
    for (const MetaBoxes& boxes : AllMetaBoxes(file))
        if (const auto found = CheckDerivedPicturesIn(boxes); found != DerivedPictures::Sound)
            return found;
    return DerivedPictures::Sound;
}

} // namespace pictoraft
