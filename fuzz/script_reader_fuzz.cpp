// The install script reader, path variables expanded against a described XP machine.
#include "fuzz/fuzz_support.h"
#include "installer/common/ini.h"
#include "installer/common/path_variables.h"
#include "installer/common/tests/fake_path_system.h"
#include "installer/setup/script.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static installer::test_support::FakePathSystem system =
        installer::test_support::FakePathSystem::WindowsXP();
    installer::UsePathSystem(&system);
    system.createdFolders.clear();
    installer::PathProgramValues() = {};
    installer::IniClear();
    installer::ReadScript(fuzz::AsText(data, size));
    installer::IniClear();
    return 0;
}
