// mksetup inspect over an installer held in memory.
#include "fuzz/fuzz_support.h"
#include "tools/mksetup/inspect.h"

#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    if (!file.Fill(data, size)) return 0;
    std::ostringstream report;
    mksetup::InspectSetup(file.path(), report);
    if (installer::ArchiveIsOpen()) __builtin_trap();
    installer::LoadedInstallerData() = {};
    return 0;
}
