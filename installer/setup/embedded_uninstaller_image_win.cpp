#include "installer/setup/embedded_uninstaller_image_win.h"

#include "installer/setup/embedded_uninstaller.h"

#include <zlib.h>

#include <cstdint>

namespace installer {

namespace {

// The largest uninstaller the stub unpacks: a damaged size asks for no more.
constexpr std::uint32_t kMaxUninstallerSize = 16 * 1024 * 1024;

} // namespace

std::string EmbeddedUninstallerImage(HMODULE module) {
    const HRSRC resource =
        ::FindResourceA(module, MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID), MAKEINTRESOURCEA(10));
    if (!resource) return {};
    const DWORD size = ::SizeofResource(module, resource);
    const HGLOBAL loaded = ::LoadResource(module, resource);
    const auto* bytes =
        static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
    if (!bytes || size <= 4) return {};
    const std::uint32_t imageSize =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (imageSize == 0 || imageSize > kMaxUninstallerSize) return {};
    std::string image(imageSize, '\0');
    uLongf unpacked = imageSize;
    if (::uncompress(reinterpret_cast<Bytef*>(image.data()), &unpacked, bytes + 4, size - 4) !=
            Z_OK ||
        unpacked != imageSize)
        return {};
    return image;
}

} // namespace installer
