#include "installer/uninst/self_removal_win.h"

#include "installer/uninst/self_removal.h"
#include "win32/handle.h"

#include <windows.h>

#include <shellapi.h>

namespace installer {

bool ClaimExclusively(const std::string& path) {
    return static_cast<bool>(CreateExclusively(path));
}

win32::Handle CreateExclusively(const std::string& path) {
    // CREATE_NEW fails on an existing file, folder or link of that name, so nothing
    // another process placed there first can be taken over.
    return win32::Handle(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool CopyFileInto(const std::string& source, HANDLE target) {
    // The running program's own file is open for reading only: share reading.
    const win32::Handle file(::CreateFileA(source.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return false;
        if (read == 0) return true;
        DWORD written = 0;
        if (!::WriteFile(target, buffer, read, &written, nullptr) || written != read) return false;
    }
}

unsigned RandomNumber() {
    // RtlGenRandom, exported by name as SystemFunction036 since XP.
    using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    static const auto genRandom = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("advapi32.dll"), "SystemFunction036")));
    unsigned number = 0;
    if (genRandom && genRandom(&number, sizeof number)) return number;
    static unsigned state = 0;
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    state = state * 1664525u + 1013904223u;
    return state ^ static_cast<unsigned>(counter.QuadPart) ^ ::GetTickCount() ^
           (::GetCurrentProcessId() << 16);
}

namespace {

bool PlainForBatch(const std::string& path) {
    for (const char c : path)
        if (c == '%' || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The command processor reads a batch file in the OEM code page and expands "%"
// on its own command line, so a path with either is given in its short form, which
// has neither, where the file system keeps short names. The file must exist.
std::string BatchPath(const std::string& path) {
    if (PlainForBatch(path)) return path;
    char shortPath[MAX_PATH + 1] = {};
    const DWORD length = ::GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    if (length == 0 || length > MAX_PATH || !PlainForBatch(shortPath)) return path;
    return shortPath;
}

} // namespace

void StartSelfDeleteBatch(const std::string& programPath, const std::string& batchPath,
                          const std::string& alsoDelete) {
    std::string batch = batchPath;
    {
        const win32::Handle file(::CreateFileA(batchPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            batch = BatchPath(batchPath);
            const std::string text =
                SelfDeleteBatchText(BatchPath(programPath), batch,
                                    alsoDelete.empty() ? alsoDelete : BatchPath(alsoDelete));
            DWORD written = 0;
            ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                        nullptr);
        }
    }
    ::ShellExecuteA(nullptr, "open", batch.c_str(), nullptr, nullptr, SW_HIDE);
}

} // namespace installer
