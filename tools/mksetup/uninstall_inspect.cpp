#include "tools/mksetup/uninstall_inspect.h"

#include "tools/mksetup/text_conversion.h"

#include "installer/common/path_variables.h"
#include "installer/common/task_line.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/uninst/undo.h"
#include "installer/uninst/uninstall_data_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace mksetup {

namespace {

// As in the uninstaller: a larger file was not written by an installer.
constexpr std::uintmax_t kLargestDataFile = 64 * 1024 * 1024;

std::string RootName(int root) {
    static const char* const names[] = {"HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER",
                                        "HKEY_LOCAL_MACHINE",  "HKEY_USERS",
                                        "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
    if (root >= 0 && root < int(std::size(names))) return names[root];
    return "registry root " + std::to_string(root);
}

// Every text from the file is printed through here: its control characters escaped,
// so that a crafted name cannot erase or hide a line of the listing.
std::string Shown(std::string_view text) {
    return VisibleText(Windows1252ToUtf8(std::string(text)));
}

std::string Quoted(std::string_view text) {
    std::string shown = Windows1252ToUtf8(std::string(text));
    for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;)
        shown.replace(at, 2, "\\n");
    std::string quoted = "\""; // appended, as in ProgramRun
    quoted += VisibleText(shown);
    quoted += '"';
    return quoted;
}

std::string ProgramRun(const installer::QueuedProgram& program) {
    // Appended piece by piece: GCC 12's restrict check misreads "literal" + std::string.
    std::string text = program.mode == 1 ? "open " : "run ";
    text += Shown(program.path);
    if (!program.parameters.empty()) text.append(" ").append(Shown(program.parameters));
    if (program.mode != 0 && program.mode != 1)
        text = "nothing (start mode " + std::to_string(program.mode) + " starts nothing): " + text;
    if (program.hidden == 1) text += ", hidden";
    if (program.wait == 1) text += ", waiting until it ends";
    return text;
}

// Says in words what each undo command would do, instead of doing it. The tasks
// go through the uninstaller's own UndoTask, so every rule (empty fields, the
// queued programs) is the uninstaller's.
class DescribingUndoSystem final : public installer::UndoSystem {
public:
    std::vector<std::string> said;

    // A release on which every system flag lets the command run; the flags are
    // described apart.
    int VersionCode() override { return installer::version_code::Later; }
    void DeleteRegistryKey(int root, const std::string& path) override {
        said.push_back("delete registry key " + RootName(root) + "\\" + Shown(path) +
                       " (not when it has sub-keys)");
    }
    void DeleteRegistryValue(int root, const std::string& path, const std::string& name) override {
        said.push_back("delete registry value " + Quoted(name) + " of " + RootName(root) + "\\" +
                       Shown(path));
    }
    void RemoveAssociation(const std::string& extension, const std::string& typeName) override {
        said.push_back("remove the file association of ." + Shown(extension) +
                       ": the classes keys ." + Shown(extension) + " and " + Shown(typeName) +
                       " with everything below them");
    }
    void UnregisterLibrary(const std::string& file) override {
        said.push_back("unregister the library " + Shown(file));
    }
    void RemoveEnvironmentVariable(const std::string& name) override {
        said.push_back("remove the environment variable " + Shown(name));
    }
    void DeleteIniSection(const std::string& file, const std::string& section) override {
        said.push_back("remove section [" + Shown(section) + "] from " + Shown(file));
    }
    void DeleteIniValue(const std::string& file, const std::string& section,
                        const std::string& key) override {
        said.push_back("remove " + Shown(key) + " from section [" + Shown(section) + "] of " +
                       Shown(file));
    }
    void StartProgram(const std::string& path, const std::string& parameters, int mode, int hidden,
                      int wait) override {
        said.push_back(ProgramRun({path, parameters, mode, hidden, wait}));
    }
    void OpenWebAddress(const std::string& address) override {
        said.push_back("open the web address " + Shown(address));
    }
    void RemoveFile(const std::string& path) override { said.push_back("delete " + Shown(path)); }
    void RemoveFolder(const std::string& path) override {
        said.push_back("remove " + Shown(path) + " when empty");
    }
    void SetCurrentFolder(const std::string&) override {}
    void ProcessEvents() override {}
};

// The releases on which the flags skip a command, or empty when it runs everywhere.
std::string SkippedOn(std::string_view flags) {
    using namespace installer::version_code;
    const std::pair<int, const char*> releases[] = {
        {WindowsNT4, "NT 4.0"}, {Windows98, "98"}, {WindowsMe, "Me"},
        {Windows2000, "2000"},  {WindowsXP, "XP"}, {WindowsNT6Workstation, "Vista/7/8"},
    };
    std::string skipped;
    for (const auto& [code, name] : releases)
        if (!installer::SystemFlagsAllow(flags, code))
            skipped += (skipped.empty() ? "" : ", ") + std::string(name);
    return skipped;
}

std::string WhyNothing(const installer::UndoTaskLine& task) {
    const installer::TaskFields fields(task.command);
    const std::string& word = fields[1];
    if (word == "{INSTALLFONT}") return "nothing: a font has no undo command, it stays installed";
    if (word == "{RUNPROGRAM}")
        return "nothing: a program to run needs a path and a when value of 0 or 1";
    static const char* const known[] = {"{DELREGKEY}",      "{DELREGVALUE}",  "{UNASSOCIATE}",
                                        "{UNREGISTERDLL}",  "{REMOVEENVVAR}", "{REMOVEINIGROUP}",
                                        "{REMOVEINIVALUE}", "{VISITWEBSITE}"};
    for (const char* name : known)
        if (word == name) return "nothing: " + Shown(word) + " with a required field empty";
    return "nothing: " + Quoted(word) + " is no undo command";
}

} // namespace

bool IsUninstallDataPath(std::string_view path) {
    return path.size() >= 4 && installer::SameText(path.substr(path.size() - 4), ".dat");
}

int DescribeUninstall(std::string_view dataText, std::ostream& out) {
    const installer::UninstallDataFile data = installer::ReadUninstallData(dataText);
    const installer::UninstallConfig& config = data.config;
    if (data.damaged) {
        out << "DAMAGED: a text of [LocalizationUninstall] grows past "
            << installer::kLongestExpandedText
            << " bytes when its placeholders are filled in; the uninstaller would refuse this "
               "file (\"Could not read uninstall data.\") and undo nothing.\n";
        return 1;
    }
    if (data.texts.empty() && data.tasks.empty() && config.appName.empty()) {
        out << "This is no uninstall data file: it has no uninstaller texts, settings or "
               "tasks.\n";
        return 1;
    }

    // The values the uninstaller fills in; the machine's own folders stay as written
    // since they are the machine's, not this file's.
    const installer::ProgramValues savedValues = installer::PathProgramValues();
    installer::PathProgramValues() = installer::UninstallProgramValues(config);
    const installer::UninstallPlan plan = installer::PlanUninstall(data);

    const std::string displayName =
        config.appVersion.empty() ? config.appName : config.appName + " " + config.appVersion;
    out << "Program: " << Shown(displayName);
    if (!config.companyName.empty()) out << " (" << Shown(config.companyName) << ")";
    out << "\nInstall folder: " << Shown(config.installPath)
        << (config.canDeleteInstallPath == 1 ? " (removed when empty)"
                                             : " (stays: the installation did not make it)")
        << "\nStart-menu group: "
        << (config.createdStartMenuPath == 1 ? Shown(config.startMenuPath) + " (removed when empty)"
                                             : std::string("none made"))
        << "\nEntry in the list of installed programs: "
        << (config.createAddRemoveEntry == 1 ? Quoted(displayName) + " (removed)"
                                             : std::string("none"))
        << "\nRestart: " << (config.rebootRequired == 1 ? "offered at the end" : "not asked")
        << "\n\nFirst the question " << Quoted(installer::UninstallText(data, 1)) << ": "
        << Quoted(installer::UninstallText(data, 2)) << "\nAnswered Yes, in this order:\n";

    int step = 0;
    const auto line = [&](const std::string& text) {
        out << "  " << ++step << ". " << text << "\n";
    };

    DescribingUndoSystem system;
    std::vector<installer::QueuedProgram> queue;
    if (!plan.tasks.empty()) out << "Undo commands, the last recorded first:\n";
    for (const installer::UndoTaskLine& task : plan.tasks) {
        system.said.clear();
        const std::size_t queued = queue.size();
        installer::UndoTask(task.systemFlags, task.command, system, queue);
        std::string text;
        for (const std::string& said : system.said)
            text += (text.empty() ? "" : "; ") + said;
        if (queue.size() > queued)
            text = "queue for the end: " + ProgramRun(queue.back());
        else if (text.empty())
            text = WhyNothing(task);
        const std::string skipped = SkippedOn(task.systemFlags);
        if (!skipped.empty()) text += " [skipped on " + skipped + "]";
        line(text);
    }

    if (!plan.files.empty()) out << "Files:\n";
    for (const std::string& file : plan.files)
        line(installer::KeepsFile(plan, file) ? "keep " + Shown(file) + " (listed to keep)"
                                              : "delete " + Shown(file));

    const std::vector<std::string> folders = installer::FoldersDeepestFirst(plan);
    if (!folders.empty()) out << "Folders, deepest first, each only when empty:\n";
    for (const std::string& folder : folders)
        line("remove " + Shown(folder));

    if (!queue.empty()) out << "Programs run once the files and folders are gone:\n";
    for (const installer::QueuedProgram& program : queue)
        line(ProgramRun(program));

    out << "Then:\n";
    if (config.createAddRemoveEntry == 1)
        line("remove " + Quoted(displayName) + " from the list of installed programs");
    if (config.rebootRequired == 1)
        line("ask " + Quoted(installer::UninstallText(data, 8)) + ": " +
             Quoted(installer::UninstallText(data, 9)));
    else
        line("say " + Quoted(installer::UninstallText(data, 10)) + ": " +
             Quoted(installer::UninstallText(data, 11)));

    installer::PathProgramValues() = savedValues;
    return 0;
}

int InspectUninstallData(const std::string& path, std::ostream& out) {
    out << "Uninstall data: " << path << "\n";
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        out << "The file cannot be read: " << error.message() << "\n";
        return 1;
    }
    if (size > kLargestDataFile) {
        out << "The file is too large to be an uninstall data file (" << size << " bytes).\n";
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        out << "The file cannot be read.\n";
        return 1;
    }
    return DescribeUninstall(text, out);
}

} // namespace mksetup
