// The uninstaller's data file reader, the uninstall plan made from it against a
// described XP machine, the uninstall walked against a system that does nothing,
// and mksetup's description of the same file, which must print every control
// character escaped.
#include "fuzz/fuzz_support.h"
#include "installer/common/path_variables.h"
#include "installer/common/tests/fake_path_system.h"
#include "installer/uninst/undo.h"
#include "installer/uninst/uninstall_data_reader.h"
#include "tools/mksetup/uninstall_inspect.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

class NoSystem final : public installer::UndoSystem {
public:
    int VersionCode() override { return 60; }
    void DeleteRegistryKey(int, const std::string&) override {}
    void DeleteRegistryValue(int, const std::string&, const std::string&) override {}
    void RemoveAssociation(const std::string&, const std::string&) override {}
    void UnregisterLibrary(const std::string&) override {}
    void RemoveEnvironmentVariable(const std::string&) override {}
    void DeleteIniSection(const std::string&, const std::string&) override {}
    void DeleteIniValue(const std::string&, const std::string&, const std::string&) override {}
    void StartProgram(const std::string&, const std::string&, int, int, int) override {}
    void OpenWebAddress(const std::string&) override {}
    void RemoveFile(const std::string&) override {}
    void RemoveFolder(const std::string&) override {}
    void SetCurrentFolder(const std::string&) override {}
    void ProcessEvents() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static installer::test_support::FakePathSystem machine =
        installer::test_support::FakePathSystem::WindowsXP();
    installer::UsePathSystem(&machine);
    machine.createdFolders.clear();
    const std::string text = fuzz::AsText(data, size);

    const installer::UninstallDataFile file = installer::ReadUninstallData(text);
    for (int n = 0; n <= static_cast<int>(file.texts.size()) + 1; ++n)
        (void)installer::UninstallText(file, n);
    if (!file.damaged) {
        installer::PathProgramValues() = installer::UninstallProgramValues(file.config);
        const installer::UninstallPlan plan = installer::PlanUninstall(file);
        NoSystem system;
        int last = 0;
        installer::RunUninstall(plan, "C:\\Temp\\", system, [&](int percent) {
            // The bar only moves forward and ends at 100.
            if (percent < last || percent > 100) __builtin_trap();
            last = percent;
        });
        if (plan.total() > 0 && last != 100) __builtin_trap();
    }

    // Whatever the file holds, the description shows no control character but its own
    // line ends: a crafted name must not be able to rewrite the terminal's lines.
    std::ostringstream report;
    mksetup::DescribeUninstall(text, report);
    for (const char c : report.str())
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) __builtin_trap();
    installer::PathProgramValues() = {};
    return 0;
}
