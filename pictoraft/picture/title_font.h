// The font titles are stamped in: the main window's own font, kept by the settings file.
#pragma once

#include <cstdint>
#include <string>

namespace pictoraft {

struct TitleFont {
    // Style bits as the settings file stores them.
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kUnderline = 4;
    static constexpr int kStrikeOut = 8;
    // A colour with the top bit set names a system colour by its low byte.
    static constexpr std::int32_t kWindowTextColor = static_cast<std::int32_t>(0x80000008u);

    std::wstring name = L"MS Sans Serif";
    int charSet = 1; // the default character set
    std::int32_t color = kWindowTextColor;
    int size = 8; // points
    // The sizes the font dialog offers; a size read from elsewhere is brought into them
    // (a far larger one makes the system's font code fail).
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 400;
    int style = 0;

    bool operator==(const TitleFont&) const = default;
};

} // namespace pictoraft
