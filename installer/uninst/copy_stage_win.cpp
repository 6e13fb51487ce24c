// The first stage never touches the installation: it only makes the copy that can
// delete the install folder's program and data file, which a running program cannot.
#include "installer/common/path_system.h"
#include "installer/common/run_log.h"
#include "installer/common/start_program.h"
#include "installer/uninst/self_removal.h"
#include "installer/uninst/self_removal_win.h"
#include "installer/uninst/stages_win.h"
#include "win32/message_box.h"

#include <windows.h>

#include <map>

namespace installer {
namespace {

bool IsFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int RunCopyStage(const std::string& ownPath, const UninstallerCommand& command) {
    const auto fail = [&](const std::string& text) {
        LogRunLine("Error: " + text);
        if (!command.silent)
            win32::ShowMessage(nullptr, std::string("Error"), text, MB_OK | MB_ICONERROR);
        return uninstaller_exit::kFailed;
    };
    const std::string dataPath = ReplaceExtension(ownPath, ".dat");
    // Checked before any name is drawn, so that nothing is left in the temporary
    // folder when there is nothing to uninstall.
    if (!IsFile(dataPath)) return fail("Error reading uninstallation script.\r\n\r\n" + dataPath);

    std::string tempFolder = CurrentPathSystem().TempFolder();
    if (!tempFolder.empty() && tempFolder.back() != '\\') tempFolder += '\\';

    // The program, its data and the second stage's batch file, each created here
    // and held open until written; a name that is taken is drawn again.
    std::map<std::string, win32::Handle> claimed;
    const TemporaryCopyNames names = DrawTemporaryCopyNames(
        tempFolder, RandomNumber,
        [&](const std::string& path) {
            win32::Handle file = CreateExclusively(path);
            if (!file) return false;
            claimed[path] = std::move(file);
            return true;
        },
        [&](const std::string& path) {
            claimed.erase(path);
            ::DeleteFileA(path.c_str());
        });

    bool copied = !names.program.empty() && CopyFileInto(ownPath, claimed[names.program].get()) &&
                  CopyFileInto(dataPath, claimed[names.data].get());
    for (auto& [path, file] : claimed)
        if (!::CloseHandle(file.release())) copied = false;

    const std::string parameters = SecondStageParameters(command, ownPath);
    if (copied && !command.silent) {
        LogRunLine("Second stage started: " + names.program);
        CloseRunLog();
        StartProgram(names.program, parameters, static_cast<int>(StartMode::NewProcess), 0, 0);
        return uninstaller_exit::kRemoved;
    }
    if (copied) {
        LogRunLine("Second stage started, waiting for it: " + names.program);
        CloseRunLog(); // the second stage writes on in the same log
        const int code = RunProgramAndWait(names.program, parameters);
        if (!command.logFile.empty()) OpenRunLog(command.logFile, true);
        if (code != -1) {
            LogRunLine("Second stage ended with exit code " + std::to_string(code));
            return code;
        }
    }
    const int code = fail("Could not initialize uninstallation.");
    for (const std::string* path : {&names.program, &names.data, &names.batch})
        if (!path->empty()) ::DeleteFileA(path->c_str());
    return code;
}

} // namespace installer
