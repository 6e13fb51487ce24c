// Prints the Windows release the process sees: "major.minor product-type".
// rtlGetVersion is not subject to the manifest-based version lie of GetVersionEx.
#include <windows.h>

#include <cstdio>

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);

int main() {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) return 1;
    std::printf("%lu.%lu %u\n", info.dwMajorVersion, info.dwMinorVersion, info.wProductType);
    return 0;
}
