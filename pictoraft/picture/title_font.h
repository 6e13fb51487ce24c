// The font titles are stamped in: the main window's own font, kept by the settings file.
#pragma once

#include <cstdint>
#include <string>

namespace pictoraft {

struct TitleFont {
    // Style bits as the settings file stores them.
    static constexpr int bold = 1;
    static constexpr int italic = 2;
    static constexpr int underline = 4;
    static constexpr int strikeOut = 8;
    // A colour with the top bit set names a system colour by its low byte.
    static constexpr std::int32_t windowTextColor = static_cast<std::int32_t>(0x80000008u);

    std::wstring name = L"MS Sans Serif";
    int charSet = 1; // the default character set
    std::int32_t color = windowTextColor;
    int size = 8; // points
    int style = 0;

    bool operator==(const TitleFont&) const = default;
};

} // namespace pictoraft
