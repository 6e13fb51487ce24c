// What an installation may touch on the test prefix, listed so that a test can
// compare the system before installing with the system after uninstalling.
#pragma once

#include <string>
#include <vector>

namespace testing_ui {

struct SystemSnapshot {
    // Every file and folder of drive C: outside the Windows folder, files with their
    // size and write time.
    std::vector<std::wstring> files;
    // Every key and value name under the two Software keys, Wine's own settings left out.
    std::vector<std::wstring> registry;
};

SystemSnapshot TakeSystemSnapshot();

// The lines of `after` missing from `before` ("+ line") and those gone ("- line").
std::vector<std::wstring> SnapshotDifferences(const std::vector<std::wstring>& before,
                                              const std::vector<std::wstring>& after);

} // namespace testing_ui
