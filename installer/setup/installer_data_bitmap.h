// Windows bitmap files as the installer carries them: checked here, turned into a
// GDI bitmap by the Windows side when a page shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace installer {

struct BitmapPicture {
    int width = 0;
    int height = 0; // always positive; bottom-up and top-down files alike
    int bitsPerPixel = 0;
    std::string fileBytes; // the whole file, header included
};

// The picture when the bytes are a bitmap file whose pixel data is all there;
// otherwise nothing, with the reason in *problem when asked for.
std::optional<BitmapPicture> DecodeBitmapFile(const std::string& bytes,
                                              std::string* problem = nullptr);

} // namespace installer
