#include "installer/common/path_variables.h"

#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"

#include <array>
#include <utility>

namespace installer {
namespace {

namespace code = version_code;

// Releases later than all listed ones take the NT 6 workstation branch: without it
// every folder variable would stay literally in the paths of a current system,
// which the system requirements let through.
int FolderRuleCode(int versionCode) {
    return versionCode == code::Later ? code::WindowsNT6Workstation : versionCode;
}

bool KnowsFolders(int c) {
    switch (c) {
    case code::WindowsNT4:
    case code::Windows98:
    case code::WindowsMe:
    case code::Windows2000:
    case code::WindowsXP:
    case code::WindowsServer2003:
    case code::WindowsNT6Workstation:
    case code::WindowsNT6Server:
        return true;
    default:
        return false;
    }
}

bool IsWin9x(int c) {
    return c == code::Windows98 || c == code::WindowsMe;
}

std::string FolderPart(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Appending to an empty base would invent a folder that does not exist anywhere.
std::string Under(const std::string& base, std::string_view rest) {
    return base.empty() ? std::string() : base + std::string(rest);
}

bool IsDriveRoot(std::string_view path) {
    return path.size() == 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

class FolderRules {
public:
    FolderRules(PathSystem& system, int versionCode) : system_(system), code_(versionCode) {}

    bool KnowsRelease() const { return KnowsFolders(code_); }

    std::string ProgramFiles() {
        if (code_ == code::WindowsNT4 || IsWin9x(code_))
            return system_.RegistryText(RegistryRoot::LocalMachine,
                                        "Software\\Microsoft\\Windows\\CurrentVersion\\",
                                        "ProgramFilesDir");
        return Special(SpecialFolder::ProgramFiles);
    }

    std::string RootPartition() {
        const std::string folder = Special(
            code_ == code::Windows2000 ? SpecialFolder::Windows : SpecialFolder::DesktopDirectory);
        return folder.substr(0, 3);
    }

    std::string Windows() { return system_.EnvironmentValue("windir"); }

    std::string System() {
        return Under(Windows(), IsWin9x(code_) ? "\\system\\" : "\\system32\\");
    }

    std::string UserData() {
        if (code_ == code::WindowsNT4) return Under(Windows(), "\\UserData\\");
        if (IsWin9x(code_))
            return Under(Windows(), "\\Application Data\\Microsoft\\Internet Explorer\\UserData\\");
        return Under(Special(SpecialFolder::Profile), "UserData\\");
    }

    // The folder of a development tool's program, from its registered open command.
    std::string DevelopmentTool() {
        const char* command = "PureBasic.exe\\shell\\open\\command";
        std::optional<std::string> value;
        if (code_ == code::WindowsNT6Workstation)
            value = system_.RegistryDefaultText(RegistryRoot::CurrentUser,
                                                std::string("Software\\Classes\\") + command);
        else if (IsWin9x(code_))
            value = system_.RegistryDefaultText(RegistryRoot::LocalMachine,
                                                std::string("Software\\Classes\\") + command);
        else
            value = system_.RegistryDefaultText(RegistryRoot::ClassesRoot,
                                                std::string("Applications\\") + command);
        if (!value) value = system_.RegistryDefaultText(RegistryRoot::ClassesRoot, command);

        std::string folder;
        if (value) {
            const auto open = value->find('"');
            const auto close = open == std::string::npos ? open : value->find('"', open + 1);
            if (close != std::string::npos)
                folder = FolderPart(std::string_view(*value).substr(open + 1, close - open - 1));
        }
        return folder.empty() ? "C:\\Program Files\\PureBasic\\" : folder;
    }

    std::string QuickLaunch() {
        return Under(Special(SpecialFolder::AppData),
                     "Microsoft\\Internet Explorer\\Quick Launch\\");
    }
    std::string StartPrograms() { return Special(SpecialFolder::Programs); }
    std::string Desktop() { return Special(SpecialFolder::DesktopDirectory); }
    std::string Start() { return Special(SpecialFolder::StartMenu); }
    std::string Documents() { return Special(SpecialFolder::Personal); }
    std::string Temp() { return system_.TempFolder(); }

private:
    // A found folder ends in one "\\" and has no surrounding spaces.
    std::string Special(SpecialFolder folder) {
        std::string path = system_.SpecialFolderPath(folder);
        if (path.empty()) return {};
        if (path.back() != '\\') path += '\\';
        return std::string(TrimSpaces(path));
    }

    PathSystem& system_;
    int code_;
};

struct FolderVariable {
    std::string_view name;
    std::string (FolderRules::*value)();
};

constexpr std::array<FolderVariable, 12> kFolderVariables = {{
    {"<programfiles>", &FolderRules::ProgramFiles},
    {"<rootpartition>", &FolderRules::RootPartition},
    {"<windows>", &FolderRules::Windows},
    {"<system>", &FolderRules::System},
    {"<userdata>", &FolderRules::UserData},
    {"<purebasic>", &FolderRules::DevelopmentTool},
    {"<quicklaunch>", &FolderRules::QuickLaunch},
    {"<startprograms>", &FolderRules::StartPrograms},
    {"<desktop>", &FolderRules::Desktop},
    {"<start>", &FolderRules::Start},
    {"<documents>", &FolderRules::Documents},
    {"<temp>", &FolderRules::Temp},
}};

void RemoveOneTrailingBackslash(std::string& value) {
    if (!value.empty() && value.back() == '\\') value.pop_back();
}

// False when the text would grow past kLongestExpandedText.
bool ReplaceWithValue(std::string& text, std::string_view variable, const std::string& value) {
    if (value.empty() || value == "\\") return true;
    auto replaced = ReplaceNoCaseWithin(text, variable, value, kLongestExpandedText);
    if (!replaced) return false;
    text = std::move(*replaced);
    return true;
}

} // namespace

ProgramValues& PathProgramValues() {
    static ProgramValues values;
    return values;
}

std::string ExpandPathVariables(std::string_view text) {
    return ExpandPathVariables(text, CurrentPathSystem(), PathProgramValues());
}

std::string ExpandPathVariables(std::string_view text, PathSystem& system,
                                const ProgramValues& values) {
    auto expanded = TryExpandPathVariables(text, system, values);
    return expanded ? std::move(*expanded) : std::string(text);
}

std::optional<std::string> TryExpandPathVariables(std::string_view text) {
    return TryExpandPathVariables(text, CurrentPathSystem(), PathProgramValues());
}

std::optional<std::string> TryExpandPathVariables(std::string_view text, PathSystem& system,
                                                  const ProgramValues& values) {
    if (TrimSpaces(text).empty()) return std::string();
    FolderRules folders(system, FolderRuleCode(system.VersionCode()));
    std::string result(text);

    for (const auto& [variable, rule] : kFolderVariables) {
        if (FindNoCase(TrimSpaces(result), variable) == std::string::npos) continue;
        std::string value = folders.KnowsRelease() ? (folders.*rule)() : std::string();
        RemoveOneTrailingBackslash(value);
        if (!value.empty() && !IsDriveRoot(value) && !system.FolderExists(value))
            system.CreateFolder(value);
        if (!ReplaceWithValue(result, variable, value)) return std::nullopt;
    }

    // A value may name the next variables, so each replacement can multiply the text.
    const std::array<std::pair<std::string_view, std::string>, 7> programVariables = {{
        {"<programname>", values.programName},
        {"<programversion>", values.programVersion},
        {"<companyname>", values.companyName},
        {"<programwebsite>", values.programWebsite},
        {"<supportemail>", values.supportEmail},
        {"<defaultinstallpath>", values.installPath},
        {"<defaultstartmenugroup>", values.startMenuPath},
    }};
    for (std::size_t i = 0; i < programVariables.size(); ++i) {
        const auto& [variable, programValue] = programVariables[i];
        if (FindNoCase(TrimSpaces(result), variable) == std::string::npos) continue;
        std::string value = programValue;
        if (i >= 5) RemoveOneTrailingBackslash(value);
        if (!ReplaceWithValue(result, variable, value)) return std::nullopt;
    }
    return result;
}

} // namespace installer
