#include "testing/file_drop.h"

#include "win32/handle.h"

#include <shlobj.h>

#include <cstring>
#include <string>

namespace testing_ui {

bool DropFiles(HWND window, const std::vector<std::filesystem::path>& files, POINT client) {
    std::wstring names;
    for (const auto& file : files)
        names.append(file.wstring()).push_back(L'\0');
    names.push_back(L'\0');

    std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.pt = client;
    header.fNC = FALSE;
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));

    // The receiver reads the block with GlobalLock and frees it with DragFinish: memory
    // of its own process, whose handle is the block's address (fixed memory).
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    win32::Handle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return false;
    void* remote = ::VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                    PAGE_READWRITE);
    if (!remote) return false;
    SIZE_T written = 0;
    if (!::WriteProcessMemory(process.get(), remote, block.data(), block.size(), &written) ||
        written != block.size())
        return false;
    return ::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != 0;
}

} // namespace testing_ui
