// Writing a title line into the bottom left corner of a picture (Windows: GDI text).
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/title_font.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pictoraft {

struct TextCell {
    int width = 0;
    int height = 0;
};

// The size of the title's text cell in the font, measured as it will be drawn.
TextCell MeasureTitle(const std::wstring& title, const TitleFont& font);

// Draws the glyphs only (transparent background) with the cell's top-left corner at
// (10, height - cell height - 5), clipped by the picture's edges. A Gray8 bitmap stays
// gray: the font's colour is drawn as the nearest gray.
void DrawTitle(Bitmap& bitmap, const std::wstring& title, const TitleFont& font);

// Loads the JPEG file, draws the title (the file name without its last extension when
// none is given) and writes the file back re-encoded. With autoOrient the picture is
// first stood upright by its Exif orientation, so the title runs along its upright
// bottom edge. The details it keeps are `metadata`'s choice. Errors are raised; a failed
// load leaves the file as it was.
void StampTitle(const std::filesystem::path& path, const TitleFont& font,
                const std::optional<std::wstring>& title = std::nullopt, bool autoOrient = true,
                MetadataMode metadata = MetadataMode::None);

} // namespace pictoraft
