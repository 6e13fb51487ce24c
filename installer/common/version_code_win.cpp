#include "installer/common/administrator.h"
#include "installer/common/version_code.h"

#include "win32/handle.h"

#include <windows.h>

namespace installer {
namespace {

struct ServiceHandleTraits {
    using Handle = SC_HANDLE;
    static Handle invalid() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { ::CloseServiceHandle(h); }
};
using ServiceHandle = win32::UniqueHandle<ServiceHandleTraits>;

// Standard required rights plus connect, create service, enumerate and lock: only
// an administrator gets these on the local service control manager.
constexpr DWORD kAdministratorAccess = 0xF000F;

} // namespace

int SystemVersionCode() {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return version_code::Later;
    OsVersion version;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        version.platform = OsVersion::Platform::Windows9x;
        break;
    case VER_PLATFORM_WIN32_NT:
        version.platform = OsVersion::Platform::WindowsNT;
        break;
    default:
        version.platform = OsVersion::Platform::Other;
        break;
    }
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.workstation = info.wProductType == VER_NT_WORKSTATION;
    return VersionCodeFor(version);
}

bool IsAdministrator() {
    ServiceHandle manager(::OpenSCManagerA(nullptr, nullptr, kAdministratorAccess));
    return static_cast<bool>(manager);
}

} // namespace installer
