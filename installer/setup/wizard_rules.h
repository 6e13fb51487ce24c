// The wizard's decisions that need no window: which page follows which, how many
// shortcut options to offer, and the review text. The wizard window applies them.
#pragma once

#include "installer/setup/script.h"

#include <string>
#include <vector>

namespace installer {

enum WizardPage : int {
    kWelcomePage = 0,
    kLicensePage = 1,
    kInformationPage = 2,
    kDestinationPage = 3,
    kStartMenuPage = 4,
    kTasksPage = 5,
    kReviewPage = 6,
    kInstallationPage = 7,
    kFinishPage = 8,
};
inline constexpr int kPageCount = 9;

// What the navigation depends on.
struct PageFlags {
    bool showLicense = false;
    bool showInformation = false;
    bool createGroup = false;
    bool anyShortcut = false; // either shortcut count above 0
};

// The page that Next leads to from pages 0 to 5 (the destination check and the
// review text are the caller's), and the page Previous leads to from pages 1 to 6.
int PageAfter(int current, const PageFlags& flags);
int PageBefore(int current, const PageFlags& flags);

struct ShortcutCounts {
    int desktop = 0;
    int quickLaunch = 0;
};

// Counts the shortcut tasks on the desktop and in the quick-launch bar whose
// system flag for the running system is set.
ShortcutCounts CountShortcutTasks(const std::vector<ScriptTask>& tasks, int versionCode);

// What the review text is made of: the fields and boxes as the user left them.
struct ReviewInputs {
    std::string destination;
    std::string group;
    bool createGroup = false;
    bool noGroup = false;
    bool desktopChecked = false;
    bool quickLaunchChecked = false;
    ShortcutCounts counts;
};

// Uses installer texts 71 to 76.
std::string ReviewText(const ReviewInputs& inputs);

// The folder the folder chooser starts in: a trailing "\" removed unless the path
// is a drive root.
std::string BrowseStartFolder(const std::string& destination);

} // namespace installer
