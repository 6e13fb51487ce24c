#include "installer/uninst/undo.h"

#include "installer/common/path_variables.h"
#include "installer/common/task_line.h"
#include "installer/common/text_rules.h"

#include <algorithm>
#include <cmath>

namespace installer {
namespace {

std::string FilePart(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

long Depth(const std::string& path) {
    return static_cast<long>(std::count(path.begin(), path.end(), '\\'));
}

} // namespace

void UndoTask(std::string_view systemFlags, std::string_view command, UndoSystem& system,
              std::vector<QueuedProgram>& queue) {
    if (command.empty()) return;
    const TaskFields f(ExpandPathVariables(command));
    if (!SystemFlagsAllow(systemFlags, system.VersionCode())) return;

    const std::string& word = f[1];
    if (word == "{DELREGKEY}") {
        if (!f[3].empty()) system.DeleteRegistryKey(f.Number(2), f[3]);
    } else if (word == "{DELREGVALUE}") {
        if (!f[3].empty() && !f[4].empty()) system.DeleteRegistryValue(f.Number(2), f[3], f[4]);
    } else if (word == "{UNASSOCIATE}") {
        if (!f[2].empty() && !f[3].empty()) system.RemoveAssociation(f[3], FilePart(f[2]));
    } else if (word == "{UNREGISTERDLL}") {
        if (!f[2].empty()) system.UnregisterLibrary(f[2]);
    } else if (word == "{REMOVEENVVAR}") {
        if (!f[2].empty()) system.RemoveEnvironmentVariable(f[2]);
    } else if (word == "{REMOVEINIGROUP}") {
        if (!f[2].empty() && !f[3].empty()) system.DeleteIniSection(f[2], f[3]);
    } else if (word == "{REMOVEINIVALUE}") {
        if (!f[2].empty() && !f[3].empty() && !f[4].empty())
            system.DeleteIniValue(f[2], f[3], f[4]);
    } else if (word == "{RUNPROGRAM}") {
        const QueuedProgram program{f[2], f[3], f.Number(4), f.Number(6), f.Number(7)};
        if (f.Number(5) == 0 && !f[2].empty())
            system.StartProgram(program.path, program.parameters, program.mode, program.hidden,
                                program.wait);
        else if (f.Number(5) == 1)
            queue.push_back(program);
    } else if (word == "{VISITWEBSITE}") {
        if (!f[2].empty()) system.OpenWebAddress(f[2]);
    }
}

UninstallPlan PlanUninstall(const UninstallDataFile& data) {
    UninstallPlan plan;
    const auto& config = data.config;
    if (config.createdStartMenuPath == 1)
        plan.folders.push_back(WithBackslash(config.startMenuPath));
    if (config.canDeleteInstallPath == 1) plan.folders.push_back(WithBackslash(config.installPath));

    for (const auto& value : data.filesToKeep) {
        std::string kept = LowerTrimmed(ExpandPathVariables(value));
        if (std::find(plan.keep.begin(), plan.keep.end(), kept) == plan.keep.end())
            plan.keep.push_back(std::move(kept));
    }

    // Last recorded first: undo runs back from the newest action.
    for (auto value = data.tasks.rbegin(); value != data.tasks.rend(); ++value) {
        const auto split = value->find(kTaskFlagsSeparator);
        UndoTaskLine task{ExpandPathVariables(std::string_view(*value).substr(0, split)),
                          split == std::string::npos ? std::string() : value->substr(split + 1)};
        const TaskFields fields(task.command);
        if (fields[1] == "{DELETEFILE}")
            plan.files.push_back(fields[2]);
        else if (fields[1] == "{DELETEDIRECTORY}")
            plan.folders.push_back(WithBackslash(fields[2]));
        else
            plan.tasks.push_back(std::move(task));
    }
    return plan;
}

bool KeepsFile(const UninstallPlan& plan, const std::string& file) {
    return std::find(plan.keep.begin(), plan.keep.end(), LowerTrimmed(file)) != plan.keep.end();
}

std::vector<std::string> FoldersDeepestFirst(const UninstallPlan& plan) {
    std::vector<std::string> folders = plan.folders;
    std::stable_sort(
        folders.begin(), folders.end(),
        [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    return folders;
}

void RunUninstall(const UninstallPlan& plan, const std::string& programFolder, UndoSystem& system,
                  const std::function<void(int percent)>& progress) {
    const std::size_t total = plan.total();
    std::size_t done = 0;
    const auto step = [&] {
        ++done;
        if (progress && total > 0)
            progress(static_cast<int>(std::nearbyint(100.0 * double(done) / double(total))));
    };

    std::vector<QueuedProgram> queue;
    for (const auto& task : plan.tasks) {
        UndoTask(task.systemFlags, task.command, system, queue);
        step();
    }

    system.SetCurrentFolder(programFolder);
    for (const auto& file : plan.files) {
        step();
        system.ProcessEvents();
        if (!KeepsFile(plan, file)) system.RemoveFile(file);
    }

    for (const auto& folder : FoldersDeepestFirst(plan)) {
        step();
        system.ProcessEvents();
        system.RemoveFolder(folder);
    }

    for (const auto& program : queue)
        system.StartProgram(program.path, program.parameters, program.mode, program.hidden,
                            program.wait);
}

} // namespace installer
