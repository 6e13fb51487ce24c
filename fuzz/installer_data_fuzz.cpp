// The installer data loader over an archive held in memory: stub bytes and ZIP alike.
#include "fuzz/fuzz_support.h"
#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    if (!file.Fill(data, size)) return 0;
    installer::LoadInstallerData(file.path(), [] { return std::int64_t(1) << 40; });
    if (installer::ArchiveIsOpen()) __builtin_trap(); // every outcome closes the archive
    installer::LoadedInstallerData() = {};
    return 0;
}
