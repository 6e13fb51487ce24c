#include "installer/uninst/self_removal_win.h"

#include "installer/uninst/self_removal.h"
#include "win32/handle.h"

#include <windows.h>

#include <shellapi.h>

namespace installer {

bool ClaimExclusively(const std::string& path) {
    const win32::Handle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

void StartSelfDeleteBatch(const std::string& programPath, const std::string& batchPath) {
    {
        const win32::Handle file(::CreateFileA(batchPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            const std::string text = SelfDeleteBatchText(programPath, batchPath);
            DWORD written = 0;
            ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                        nullptr);
        }
    }
    ::ShellExecuteA(nullptr, "open", batchPath.c_str(), nullptr, nullptr, SW_HIDE);
}

} // namespace installer
