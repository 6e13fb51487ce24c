#include "installer/setup/embedded_uninstaller_image.h"

#include "installer/setup/embedded_uninstaller.h"

namespace installer {

std::string_view EmbeddedUninstallerImage(HMODULE module) {
    const HRSRC resource =
        ::FindResourceA(module, MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID), MAKEINTRESOURCEA(10));
    if (!resource) return {};
    const DWORD size = ::SizeofResource(module, resource);
    const HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const char*>(bytes), size};
}

} // namespace installer
