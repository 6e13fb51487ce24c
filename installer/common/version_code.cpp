#include "installer/common/version_code.h"

namespace installer {

int VersionCodeFor(const OsVersion& version) {
    using Platform = OsVersion::Platform;
    if (version.platform == Platform::Windows9x && version.major == 4) {
        switch (version.minor) {
        case 0:
            return version_code::Windows95;
        case 10:
            return version_code::Windows98;
        case 90:
            return version_code::WindowsMe;
        default:
            return version_code::Later;
        }
    }
    if (version.platform != Platform::WindowsNT) return version_code::Later;
    switch (version.major) {
    case 3:
        return version_code::WindowsNT3;
    case 4:
        return version_code::WindowsNT4;
    case 5:
        if (version.minor == 0) return version_code::Windows2000;
        if (version.minor == 1) return version_code::WindowsXP;
        if (version.minor == 2)
            return version.workstation ? version_code::WindowsXP : version_code::WindowsServer2003;
        return version_code::Later;
    case 6:
        return version.workstation ? version_code::WindowsNT6Workstation
                                   : version_code::WindowsNT6Server;
    default:
        return version_code::Later;
    }
}

} // namespace installer
