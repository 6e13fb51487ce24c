#include "installer/setup/tests/wizard_driver.h"

#include "installer/setup/control_ids.h"
#include "installer/uninst/tests/uninstaller_driver_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace installer::test_support {

using namespace testing_ui;
using namespace installer::control_id;

HWND FindTopLevel(const Program& program, const std::wstring& className) {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelWindows(program.id()))
            if (::IsWindowVisible(window) && ClassName(window) == className) {
                found = window;
                return true;
            }
        return false;
    });
    return found;
}

HWND WizardPage(HWND wizard, int page) {
    return ::GetDlgItem(wizard, kPageBase + page);
}

HWND WizardItem(HWND wizard, int page, int id) {
    return FindControl(WizardPage(wizard, page), id);
}

int ShownPage(HWND wizard) {
    for (int page = 0; page < 9; ++page)
        if (IsVisible(WizardPage(wizard, page))) return page;
    return -1;
}

bool WaitForPage(HWND wizard, int page, Timeout timeout) {
    return WaitFor([&] { return ShownPage(wizard) == page; }, timeout);
}

HWND StartToWizard(Program& program) {
    HWND dialog = program.WaitForWindow(L"Language selection");
    if (!dialog) return nullptr;
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    return FindTopLevel(program, L"SetupWizard");
}

HWND StartInLanguage(Program& program, int index) {
    HWND dialog = program.WaitForWindow(L"Language selection");
    if (!dialog) return nullptr;
    SelectComboEntry(FindControl(dialog, kLanguageList), index);
    Click(FindControl(dialog, kLanguageOk));
    HWND wizard = FindTopLevel(program, L"SetupWizard");
    return wizard && WaitForPage(wizard, 0) ? wizard : nullptr;
}

bool UntickFinishActions(HWND wizard) {
    for (int id : {kLaunchBox, kDocumentationBox, kReadmeBox, kWebsiteBox}) {
        Click(WizardItem(wizard, 8, id));
        if (!WaitFor([&] { return !IsChecked(WizardItem(wizard, 8, id)); })) return false;
    }
    return true;
}

bool InstallFromReview(HWND wizard, Timeout timeout) {
    if (!WaitForPage(wizard, 6)) return false;
    Click(FindControl(wizard, kNext));
    return WaitForPage(wizard, 8, timeout);
}

namespace {

std::vector<DWORD> NotepadProcesses() {
    std::vector<DWORD> ids;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"notepad.exe") == 0) ids.push_back(entry.th32ProcessID);
    ::CloseHandle(snapshot);
    return ids;
}

std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return path;
}

} // namespace

std::vector<std::wstring> NotepadCaptions() {
    std::vector<std::wstring> captions;
    for (DWORD id : NotepadProcesses())
        for (HWND window : TopLevelWindows(id))
            if (::IsWindowVisible(window)) captions.push_back(ReadText(window));
    return captions;
}

bool WaitForNotepadShowing(const std::wstring& part) {
    return WaitFor([&] {
        for (const std::wstring& caption : NotepadCaptions())
            if (caption.find(part) != std::wstring::npos) return true;
        return false;
    });
}

std::vector<std::wstring> EndNotepads() {
    std::vector<std::wstring> captions;
    for (DWORD id : NotepadProcesses()) {
        for (HWND window : TopLevelWindows(id))
            if (::IsWindowVisible(window)) captions.push_back(ReadText(window));
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, 5000);
            ::CloseHandle(process);
        }
    }
    return captions;
}

void RemoveDemoInstallation(const std::wstring& installFolder) {
    std::error_code ignored;
    std::filesystem::remove_all(installFolder, ignored);
    std::filesystem::remove_all(SpecialFolder(CSIDL_PROGRAMS) + L"\\Demo", ignored);
    std::filesystem::remove(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Demo.lnk", ignored);
    std::filesystem::remove(SpecialFolder(CSIDL_APPDATA) +
                                L"\\Microsoft\\Internet Explorer\\Quick Launch\\Demo.lnk",
                            ignored);
    ::SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Example Software");
    ::SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Classes\\.dmo");
    ::SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Classes\\Demo.exe");
    ::SHDeleteKeyW(HKEY_LOCAL_MACHINE,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo 1.0");
    HKEY environment = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                        L"System\\CurrentControlSet\\Control\\Session Manager\\Environment", 0,
                        KEY_SET_VALUE, &environment) == ERROR_SUCCESS) {
        ::RegDeleteValueW(environment, L"DEMO_HOME");
        ::RegCloseKey(environment);
    }
}

void RemoveDemoThroughItsUninstaller(
    int rounds, const std::function<void(const MessageBoxWindow&)>& seeQuestion) {
    const StartedUninstaller first = StartFromTheList("Demo 1.0");
    DWORD processId = 0;
    MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
    ASSERT_TRUE(question);
    EXPECT_EQ(ExitCode(first), 0);
    win32::Handle second = OpenProcessToWait(processId);
    EXPECT_EQ(question.text, L"Are you sure you want to uninstall Demo?");
    if (seeQuestion) seeQuestion(question);
    PressButton(question, IDYES);
    MessageBoxWindow done;
    for (int round = 0; round < rounds && !done; ++round) {
        EndNotepads();
        done = WaitForMessageBox(processId, L"Information", std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(done.text, L"The program was uninstalled successfully.");
    PressButton(done, IDOK);
    ASSERT_TRUE(WaitForProcessEnd(second));
}

void RemoveProbe(const std::wstring& folder, const std::wstring& entry) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::SHDeleteKeyW(HKEY_LOCAL_MACHINE,
                   (L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry).c_str());
}

std::wstring RegistryText(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (::SHGetValueW(root, key.c_str(), name, &type, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, buffer, sizeof number);
        return L"dword:" + std::to_wstring(number);
    }
    return buffer;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}

std::string PackedLanguageText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string language;
    for (char c : bytes) {
        if (c == '\n' && (language.empty() || language.back() != '\r')) language += '\r';
        language += c;
    }
    return language;
}

} // namespace installer::test_support
