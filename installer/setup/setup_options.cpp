#include "installer/setup/setup_options.h"

#include "installer/common/parameters.h"
#include "installer/common/text_rules.h"

namespace installer {

namespace {

std::optional<bool> ZeroOrOne(std::string_view value) {
    if (value == "0") return false;
    if (value == "1") return true;
    return std::nullopt;
}

// Applies one switch; the error text when it is not one.
std::string ApplySwitch(SetupOptions& options, const std::string& part) {
    const std::size_t equals = part.find('=');
    const std::string name = LowerCaseText(std::string_view(part).substr(1, equals - 1));
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? part.substr(equals + 1) : std::string();
    const auto flag = [&](bool& target) {
        if (hasValue) return "The switch " + part + " takes no value.";
        target = true;
        return std::string();
    };
    const auto text = [&](std::optional<std::string>& target) {
        if (!hasValue || TrimSpaces(value).empty())
            return "The switch " + part + " needs a value after '='.";
        target = value;
        return std::string();
    };
    const auto box = [&](std::optional<bool>& target) {
        target = ZeroOrOne(value);
        return target ? std::string() : "The switch " + part + " takes =0 or =1.";
    };
    if (name == "silent" || name == "verysilent") {
        bool unused = false;
        if (std::string error = flag(unused); !error.empty()) return error;
        if (name == "verysilent" || options.mode == SetupMode::Interactive)
            options.mode = name == "silent" ? SetupMode::Silent : SetupMode::VerySilent;
        return {};
    }
    if (name == "dir") return text(options.folder);
    if (name == "group") return text(options.group);
    if (name == "lang") return text(options.language);
    if (name == "log") return text(options.logFile);
    if (name == "noicons") return flag(options.noIcons);
    if (name == "desktop") return box(options.desktop);
    if (name == "quicklaunch") return box(options.quickLaunch);
    if (name == "norestart") return flag(options.noRestart);
    if (name == "suppressmsgboxes") return flag(options.suppressMessageBoxes);
    if (name == "?" || name == "help") return flag(options.help);
    return "Unknown switch: " + part;
}

} // namespace

ParsedSetupOptions ParseSetupOptions(std::string_view parameters) {
    ParsedSetupOptions parsed;
    for (const std::string& part : SplitParameters(parameters)) {
        std::string error;
        if (part.rfind("skiphwnd:", 0) == 0) continue;
        if (part.size() >= 2 && (part[0] == '/' || part[0] == '-'))
            error = ApplySwitch(parsed.options, part);
        else
            error = "Not a switch: " + part;
        if (parsed.error.empty()) parsed.error = error;
    }
    return parsed;
}

std::string SetupHelpText() {
    return "Switches (start with / or -, any case; values after =, in quotes when they "
           "hold spaces):\r\n"
           "/SILENT\tno wizard and no questions; only the installation page shows\r\n"
           "/VERYSILENT\tno window at all\r\n"
           "/DIR=\"folder\"\tthe install folder\r\n"
           "/GROUP=\"name\"\tthe start-menu group\r\n"
           "/NOICONS\tno start-menu group\r\n"
           "/DESKTOP=0|1\tthe desktop shortcuts\r\n"
           "/QUICKLAUNCH=0|1\tthe quick-launch shortcuts\r\n"
           "/LANG=name\tthe language, by its name\r\n"
           "/LOG=\"file\"\ta log of the run\r\n"
           "/NORESTART\tnever restart; exit code 3010 when one is needed\r\n"
           "/SUPPRESSMSGBOXES\tevery question takes its default answer\r\n"
           "/? or /HELP\tthis text\r\n"
           "\r\n"
           "Exit codes:\r\n"
           "0\tinstalled\r\n"
           "1602\tcancelled by the user\r\n"
           "1603\ta fatal error (damaged installer, failed installation rolled back, "
           "a failed check)\r\n"
           "1618\tanother installation is in progress\r\n"
           "1639\tinvalid command line\r\n"
           "112\tnot enough disk space\r\n"
           "3010\tinstalled, a restart is needed\r\n"
           "1641\tinstalled, a restart was started\r\n";
}

SetupOptions& SetupOptionsRecord() {
    static SetupOptions options;
    return options;
}

} // namespace installer
