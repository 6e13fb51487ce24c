// The installer's INI reader: parse, then read back the way the installer does.
#include "fuzz/fuzz_support.h"
#include "installer/common/ini.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::AsText(data, size);
    installer::IniClear();
    installer::IniParse(text);
    // Each read walks the list: a few of them keep the search fast.
    const auto& entries = installer::IniEntries();
    for (std::size_t i = 0; i < entries.size() && i < 8; ++i) {
        (void)installer::IniRead(entries[i].section, entries[i].key);
        (void)installer::IniReadNumber(entries[i].section, entries[i].key);
    }
    (void)installer::IniSection("InstallerTasks");
    (void)installer::IniRead("Information", "Name");
    installer::IniClear();
    return 0;
}
