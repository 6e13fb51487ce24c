/*
 * Captures a rectangle of the screen with GDI into a top-down 32-bit DIB section, turns it into
 * 8-bit RGB rows, deflates them with zlib and builds a minimal PNG of three chunks by hand.
 * SaveWindowScreenshot and SaveScreenshot only choose the rectangle. SaveScreenRect does all the
 * work and reports any failure as false.
 */
#include "testing/screenshot.h"

#include "win32/gdi.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_ui {

namespace {

// PNG stores integers most significant byte first, so 320 (0x140) is written as 00 00 01 40.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The chunk CRC covers the type and data but not the length, so it starts after the length was
    // written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = ::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Copies a rectangle of the screen and writes it as a PNG file.
bool SaveScreenRect(const RECT& rect, const std::filesystem::path& png) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // An empty or inverted rectangle returns false before any GDI object is made.
    if (width <= 0 || height <= 0) return false;

    win32::WindowDc screen(nullptr);
    win32::MemoryDc memory(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down bitmap, so the first row in memory is the top of the
    // screen, which is PNG's row order too.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel every row is a multiple of four bytes, so row y starts at y*width*4
    // with no padding.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    win32::BitmapHandle dib(
        ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !dib || !bits) return false;
    {
        // GdiFlush makes sure the queued copy has reached bits before the loop below reads them.
        win32::SelectedObject selected(memory.get(), dib.get());
        ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
        ::GdiFlush();
    }

    // Raw PNG rows: a filter byte (none) then red, green, blue.
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel: width 320 gives 961 bytes a row.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // DIB pixels lie in memory as blue, green, red, unused, so offsets 2, 1 and 0 give
            // red, green and blue, and the fourth byte is dropped.
            raw.push_back(row[4 * x + 2]);
            raw.push_back(row[4 * x + 1]);
            raw.push_back(row[4 * x]);
        }
    }
    // compressBound is the worst case, so compress2 cannot run out of room; it then sets
    // packedSize to the real length, which the resize keeps.
    uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (::compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return false;
    packed.resize(packedSize);

    // The standard PNG signature, which every PNG file starts with.
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR data is 13 bytes: two 4-byte dimensions, then five one-byte fields.
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    PutChunk(file, "IHDR", header);
    // All image data goes in one IDAT chunk, and the empty IEND chunk ends the file.
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::error_code ignored;
    // Errors are ignored here; if the folder cannot be made, opening the stream fails and the
    // stream state returns false.
    std::filesystem::create_directories(png.parent_path(), ignored);
    std::ofstream out(png, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

bool SaveWindowScreenshot(HWND window, const std::filesystem::path& png) {
    RECT rect{};
    // GetWindowRect gives screen coordinates, frame included; if it fails, nothing is captured.
    return ::GetWindowRect(window, &rect) && SaveScreenRect(rect, png);
}

bool SaveScreenshot(const std::wstring& pngPath) {
    // The rectangle starts at the origin and has the primary screen's size.
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return SaveScreenRect(screen, std::filesystem::path(pngPath));
}

} // namespace testing_ui
