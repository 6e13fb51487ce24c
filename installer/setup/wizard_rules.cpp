#include "installer/setup/wizard_rules.h"

#include "installer/common/number_rule.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"

namespace installer {

namespace {

// The index of the system flag that applies, or -1 when every task counts.
int FlagIndexFor(int versionCode) {
    switch (versionCode) {
    case version_code::WindowsNT4:
        return 0;
    case version_code::Windows98:
        return 1;
    case version_code::WindowsMe:
        return 2;
    case version_code::Windows2000:
        return 3;
    case version_code::WindowsXP:
    case version_code::WindowsServer2003:
        return 4;
    case version_code::WindowsNT6Workstation:
    case version_code::WindowsNT6Server:
        return 5;
    default:
        return -1;
    }
}

std::string Field(const std::string& text, char separator, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find(separator, start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

int PageAfter(int current, const PageFlags& flags) {
    const int afterDestination =
        flags.createGroup ? kStartMenuPage : (flags.anyShortcut ? kTasksPage : kReviewPage);
    switch (current) {
    case kWelcomePage:
        return flags.showLicense ? kLicensePage
                                 : (flags.showInformation ? kInformationPage : kDestinationPage);
    case kLicensePage:
        return flags.showInformation ? kInformationPage : kDestinationPage;
    case kInformationPage:
        return kDestinationPage;
    case kDestinationPage:
        return afterDestination;
    case kStartMenuPage:
        return flags.anyShortcut ? kTasksPage : kReviewPage;
    case kTasksPage:
        return kReviewPage;
    case kReviewPage:
        return kInstallationPage;
    default:
        return current;
    }
}

int PageBefore(int current, const PageFlags& flags) {
    switch (current) {
    case kReviewPage:
        return flags.anyShortcut ? kTasksPage
                                 : (flags.createGroup ? kStartMenuPage : kDestinationPage);
    case kTasksPage:
        return flags.createGroup ? kStartMenuPage : kDestinationPage;
    case kStartMenuPage:
        return kDestinationPage;
    case kDestinationPage:
        return flags.showInformation ? kInformationPage
                                     : (flags.showLicense ? kLicensePage : kWelcomePage);
    case kInformationPage:
        return flags.showLicense ? kLicensePage : kWelcomePage;
    case kLicensePage:
        return kWelcomePage;
    default:
        return current;
    }
}

ShortcutCounts CountShortcutTasks(const std::vector<ScriptTask>& tasks, int versionCode) {
    ShortcutCounts counts;
    const int flagIndex = FlagIndexFor(versionCode);
    for (const ScriptTask& task : tasks) {
        if (Field(task.command, kFieldSeparator, 0) != "{CREATESHORTCUT}") continue;
        const std::string path = LowerTrimmed(Field(task.command, kFieldSeparator, 1));
        const bool selected =
            flagIndex < 0 || ReadNumber(Field(task.systemFlags, ',', flagIndex)) != 0;
        if (!selected) continue;
        if (StartsWith(path, "<desktop>")) ++counts.desktop;
        if (StartsWith(path, "<quicklaunch>")) ++counts.quickLaunch;
    }
    return counts;
}

std::string ReviewText(const ReviewInputs& inputs) {
    const std::string lineEnd = "\r\n";
    const std::string indent = "     ";
    std::string text = InstallerText(text::kReviewDestination) + lineEnd + indent +
                       inputs.destination + lineEnd + lineEnd;
    const bool group = inputs.createGroup && !inputs.noGroup;
    text += InstallerText(text::kReviewGroup) + lineEnd + indent +
            (group ? std::string(TrimSpaces(inputs.group)) : InstallerText(text::kReviewNone)) +
            lineEnd + lineEnd;
    const bool anyCount = inputs.counts.desktop > 0 || inputs.counts.quickLaunch > 0;
    if ((inputs.desktopChecked || inputs.quickLaunchChecked) && anyCount) {
        text += InstallerText(text::kReviewTasks) + lineEnd;
        if (inputs.desktopChecked)
            text += indent + InstallerText(text::kReviewDesktopShortcuts) + lineEnd;
        if (inputs.quickLaunchChecked)
            text += indent + InstallerText(text::kReviewQuickLaunchShortcuts) + lineEnd;
    }
    return text;
}

std::string BrowseStartFolder(const std::string& destination) {
    const bool driveRoot = destination.size() == 3 && destination[1] == ':';
    if (!driveRoot && !destination.empty() && destination.back() == '\\')
        return destination.substr(0, destination.size() - 1);
    return destination;
}

} // namespace installer
