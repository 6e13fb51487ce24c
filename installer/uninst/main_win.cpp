// Uninst: removes what the installer put on the system, as recorded in its data file.
#include "installer/common/path_system.h"
#include "installer/common/run_log.h"
#include "installer/common/windows_path_system.h"
#include "installer/uninst/stage.h"
#include "installer/uninst/stages_win.h"
#include "win32/dll_search.h"
#include "win32/message_box.h"
#include "win32/text.h"
#include "win32/window.h"

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace {

std::string OwnPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Started from the install folder, whatever a user saved there: only system
    // libraries may load.
    win32::RestrictDllSearch();
    const auto showError = [](const std::string& utf8) {
        win32::ShowMessage(nullptr, std::wstring(L"Error"), win32::WideFromUtf8(utf8),
                           MB_OK | MB_ICONERROR);
    };
    win32::SetErrorReporter([showError](HWND, const std::string& message) { showError(message); });
    installer::UsePathSystem(&installer::WindowsPathSystem());
    try {
        const std::string ownPath = OwnPath();
        // Not WinMain's parameters: the runtime cuts an unquoted program path at its
        // first space, and the list of installed programs gives the path unquoted.
        const char* commandLine = ::GetCommandLineA();
        const std::string_view parameters =
            installer::ParametersAfterProgram(commandLine ? commandLine : "", ownPath);
        const installer::UninstallerCommand command = installer::ReadUninstallerCommand(parameters);
        if (!command.logFile.empty())
            installer::OpenRunLog(command.logFile,
                                  command.stage == installer::UninstallerStage::Uninstall);
        installer::LogRunLine("Uninstaller " + ownPath + " " + std::string(parameters));
        int exitCode = installer::uninstaller_exit::kInvalidCommandLine;
        switch (command.stage) {
        case installer::UninstallerStage::CopyAndRestart:
            exitCode = installer::RunCopyStage(ownPath, command);
            break;
        case installer::UninstallerStage::Uninstall:
            exitCode = installer::RunUninstallStage(ownPath, command);
            break;
        case installer::UninstallerStage::None:
            break;
        }
        installer::LogRunLine("Exit code " + std::to_string(exitCode));
        installer::CloseRunLog();
        return exitCode;
    } catch (const std::exception& error) {
        // Nothing is expected to throw here; should memory run out, say so and end.
        showError(error.what());
    }
    return installer::uninstaller_exit::kFailed;
}
