// The uninstall itself: the recorded tasks undone from the last to the first, then
// the recorded files deleted (except those to keep) and the folders removed when
// empty, deepest first, then the programs queued to run at the end.
#pragma once

#include "installer/uninst/undo_system.h"
#include "installer/uninst/uninstall_data_reader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct QueuedProgram {
    std::string path, parameters;
    int mode = 0, hidden = 0, wait = 0;
};

// Carries out one undo command; "{RUNPROGRAM}" with when 1 goes onto `queue`.
void UndoTask(std::string_view systemFlags, std::string_view command, UndoSystem& system,
              std::vector<QueuedProgram>& queue);

struct UndoTaskLine {
    std::string command; // expanded
    std::string systemFlags;
};

struct UninstallPlan {
    std::vector<UndoTaskLine> tasks;  // last recorded first, without files and folders
    std::vector<std::string> files;   // in the order met in `tasks`
    std::vector<std::string> folders; // each ending in "\"
    std::vector<std::string> keep;    // expanded, trimmed and lower-cased, no repeats
    std::size_t total() const { return tasks.size() + files.size() + folders.size(); }
};

// Builds the lists from the data file; the path variables must already carry the
// data file's program values.
UninstallPlan PlanUninstall(const UninstallDataFile& data);

// Whether the file is one the uninstaller keeps (compared trimmed and lower-cased).
bool KeepsFile(const UninstallPlan& plan, const std::string& file);

// The folders in the order they are removed: deepest first, the plan's order kept
// among folders of equal depth.
std::vector<std::string> FoldersDeepestFirst(const UninstallPlan& plan);

// Steps through the plan, reporting the progress bar's value after each step.
void RunUninstall(const UninstallPlan& plan, const std::string& programFolder, UndoSystem& system,
                  const std::function<void(int percent)>& progress);

} // namespace installer
