// The system version code: one small integer naming the Windows release, which
// every installer decision about the running system compares against.
#pragma once

namespace installer {

namespace version_code {
inline constexpr int Windows95 = 10;
inline constexpr int Windows98 = 30;
inline constexpr int WindowsMe = 40;
inline constexpr int WindowsNT3 = 5;
inline constexpr int WindowsNT4 = 20;
inline constexpr int Windows2000 = 50;
inline constexpr int WindowsXP = 60;
inline constexpr int WindowsServer2003 = 65;
inline constexpr int WindowsNT6Workstation = 70;
inline constexpr int WindowsNT6Server = 75;
inline constexpr int Later = 100;
} // namespace version_code

// What the operating system says about itself, independent of how it was asked.
struct OsVersion {
    enum class Platform { Windows9x, WindowsNT, Other };
    Platform platform = Platform::Other;
    unsigned major = 0;
    unsigned minor = 0;
    bool workstation = true; // NT line only: product type workstation
};

int VersionCodeFor(const OsVersion& version);

// Asks the running system; code 100 when the query fails. Windows builds only.
int SystemVersionCode();

} // namespace installer
