// The install script: every key the runtime reads, held in one process-wide
// settings record and five lists, filled once when the wizard starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// Fields in the order the script's key table lists them. Texts default to empty,
// numbers to 0, flags to off; a flag is on only when its key reads exactly 1.
struct ScriptSettings {
    // [GeneralInformation]
    std::string programName, programVersion, programWebsite, supportEmail, companyName;
    std::string copyrightString;
    std::string installerBandText, installerWindowTitle; // expanded
    bool showWebsiteLink = false, showCopyrightNotice = false, uninstallOlder = false;
    // Optional, for the list of installed programs: the version deployment tools
    // compare and the publisher they show.
    std::string appVersion, appPublisher;

    // [SystemRequirements]: 0 refuses that system, anything else allows it
    std::int32_t winNT4 = 0, win98 = 0, winMe = 0, win2000 = 0, winXP = 0, winVista = 0;
    std::int32_t dotNETVersion = 0;
    bool dotNETVisitWebpage = false;
    std::string dotNETWebpageAddress; // expanded

    // [ProductInfo]
    bool normalDefinedPath = false, readPathFromRegistry = false;
    std::string definedPath; // expanded
    std::int32_t registryMainKey = 0;
    std::string registryKeyName, registryValueName; // expanded
    bool appendString = false;
    std::string appendedString; // expanded
    bool pathNotFoundQuit = false;
    std::string pathNotFoundMessage; // expanded
    bool disallowPathChange = false, createGroup = false, createUninstallShortcut = false,
         createInternetLink = false;

    // [LookAndFeel]
    std::int32_t headerTextColor = 0;
    bool bkUseBK = false, bkUseGradient = false, bkUsePicture = false;
    std::int32_t bkFirstColorR = 0, bkFirstColorG = 0, bkFirstColorB = 0;
    std::int32_t bkSecondColorR = 0, bkSecondColorG = 0, bkSecondColorB = 0;
    std::int32_t bkTextColorR = 0, bkTextColorG = 0, bkTextColorB = 0;
    bool bkVertical = false, bkHorizontal = false;
    std::string bkText; // expanded
    bool bkShowCopyright = false, showInformation = false, showLicense = false;

    // [InstallerSettings]: program paths, parameters and the address are expanded
    bool showRestartComputerCheckbox = false;
    bool showLaunchProgramCheckbox = false;
    std::string lpProgramPath, lpParameters;
    bool lpRunAsProgram = false, lpRunAsFile = false, lpRunHidden = false;
    bool showViewDocumentationCheckbox = false;
    std::string vdProgramPath, vdParameters;
    bool vdRunAsProgram = false, vdRunAsFile = false, vdRunHidden = false;
    bool showOpenReadmeCheckbox = false;
    std::string orProgramPath, orParameters;
    bool orRunAsProgram = false, orRunAsFile = false, orRunHidden = false;
    bool showVisitWebsiteCheckbox = false;
    std::string owWebsiteAddress;

    // [UninstallerSettings]
    bool createUninstaller = false, createAddRemoveEntry = false, useClassicUninstallerIcon = false,
         useCustomUninstallerIcon = false;
    std::string customUninstallerIconPath; // expanded
    std::int32_t customUninstallerIconIndex = 0;
    bool uninstRestartPC = false;
};

// Field separators inside list values.
inline constexpr char kFieldSeparator = '\x01';
inline constexpr char kFlagsSeparator = '\x02';

struct ProgramToClose {
    std::string title;          // expanded
    std::int32_t matchMode = 0; // 0 whole title equals, 1 title contains
    std::int32_t identifier = 0;
};

struct ScriptTask {
    std::string name;
    std::string command;     // fields separated by kFieldSeparator
    std::string systemFlags; // six numbers separated by ","
};

struct ScriptLists {
    std::vector<ProgramToClose> programsToClose;
    std::vector<ScriptTask> installerTasks;
    std::vector<std::string> filesNotToOverwrite;
    std::vector<std::string> filesUninstallerKeeps;
    std::vector<ScriptTask> uninstallerTasks;
};

ScriptSettings& ScriptSettingsRecord();
ScriptLists& ScriptListsRecord();

// Parses the script into the INI entry list (after whatever is already there),
// fills the record and the lists, sets the product values of the path variables
// and clears the INI entry list. Returns 0 when the text gives no entry at all, or
// when an expanded value would grow past kLongestExpandedText (damaged script data),
// which ends the installer with installer texts 1 and 2; otherwise 1.
int ReadScript(std::string_view scriptText);

} // namespace installer
