#include "installer/common/web_address.h"

#include "installer/common/file_checks.h"
#include "installer/common/registry_win.h"
#include "installer/common/start_program.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace installer {

namespace {

std::string WithoutQuotes(std::string text) {
    std::erase(text, '"');
    return std::string(TrimSpaces(text));
}

std::string RegisteredBrowser() {
    const std::string command =
        RegistryReadText(HKEY_LOCAL_MACHINE, "Software\\Classes\\http\\shell\\open\\command\\", "");
    std::string browser;
    if (command.find('~') != std::string::npos) {
        browser = command.substr(0, command.find(' '));
    } else {
        const auto first = command.find('"');
        const auto second = first == std::string::npos ? first : command.find('"', first + 1);
        if (second != std::string::npos) browser = command.substr(first + 1, second - first - 1);
    }
    return WithoutQuotes(browser);
}

std::string InternetExplorer() {
    std::string folder;
    const int code = SystemVersionCode();
    if (code == version_code::WindowsNT4 || code == version_code::Windows98 ||
        code == version_code::WindowsMe) {
        folder =
            RegistryReadText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\",
                             "ProgramFilesDir");
    } else {
        char path[MAX_PATH] = {};
        if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path)))
            folder = path;
    }
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "Internet Explorer\\iexplore.exe";
}

} // namespace

void OpenWebAddress(const std::string& address) {
    std::string target = address;
    const std::string lower = LowerCaseText(target);
    if (!target.empty() && lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        target = "http://" + target;

    std::string browser = RegisteredBrowser();
    if (!IsNonEmptyFile(browser)) browser = InternetExplorer();
    if (IsNonEmptyFile(browser))
        StartProgram(browser, target, static_cast<int>(StartMode::NewProcess), 0, 0);
    else
        ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace installer
