#include "installer/setup/script_keys.h"

#include <array>

namespace installer {
namespace {

using K = ScriptKey::Kind;
using S = ScriptSettings;

constexpr std::string_view kGeneral = "GeneralInformation";
constexpr std::string_view kRequirements = "SystemRequirements";
constexpr std::string_view kProduct = "ProductInfo";
constexpr std::string_view kLook = "LookAndFeel";
constexpr std::string_view kInstaller = "InstallerSettings";
constexpr std::string_view kUninstaller = "UninstallerSettings";

const std::array kKeys = {
    ScriptKey{kGeneral, "ProgramName", K::Text, &S::programName},
    ScriptKey{kGeneral, "ProgramVersion", K::Text, &S::programVersion},
    ScriptKey{kGeneral, "ProgramWebsite", K::Text, &S::programWebsite},
    ScriptKey{kGeneral, "SupportEmail", K::Text, &S::supportEmail},
    ScriptKey{kGeneral, "CompanyName", K::Text, &S::companyName},
    ScriptKey{kGeneral, "CopyrightString", K::Text, &S::copyrightString},
    ScriptKey{kGeneral, "InstallerBandText", K::Expanded, &S::installerBandText},
    ScriptKey{kGeneral, "InstallerWindowTitle", K::Expanded, &S::installerWindowTitle},
    ScriptKey{kGeneral, "ShowWebsiteLink", K::Flag, &S::showWebsiteLink},
    ScriptKey{kGeneral, "ShowCopyrightNotice", K::Flag, &S::showCopyrightNotice},
    ScriptKey{kGeneral, "UninstallOlder", K::Flag, &S::uninstallOlder},
    ScriptKey{kGeneral, "AppVersion", K::Text, &S::appVersion},
    ScriptKey{kGeneral, "AppPublisher", K::Text, &S::appPublisher},

    ScriptKey{kRequirements, "WinNT4", K::Number, &S::winNT4},
    ScriptKey{kRequirements, "Win98", K::Number, &S::win98},
    ScriptKey{kRequirements, "WinMe", K::Number, &S::winMe},
    ScriptKey{kRequirements, "Win2000", K::Number, &S::win2000},
    ScriptKey{kRequirements, "WinXP", K::Number, &S::winXP},
    ScriptKey{kRequirements, "WinVista", K::Number, &S::winVista},
    ScriptKey{kRequirements, "DotNETVersion", K::Number, &S::dotNETVersion},
    ScriptKey{kRequirements, "DotNETVisitWebpage", K::Flag, &S::dotNETVisitWebpage},
    ScriptKey{kRequirements, "DotNETWebpageAddress", K::Expanded, &S::dotNETWebpageAddress},

    ScriptKey{kProduct, "NormalDefinedPath", K::Flag, &S::normalDefinedPath},
    ScriptKey{kProduct, "ReadPathFromRegistry", K::Flag, &S::readPathFromRegistry},
    ScriptKey{kProduct, "DefinedPath", K::Expanded, &S::definedPath},
    ScriptKey{kProduct, "RegistryMainKey", K::Number, &S::registryMainKey},
    ScriptKey{kProduct, "RegistryKeyName", K::Expanded, &S::registryKeyName},
    ScriptKey{kProduct, "RegistryValueName", K::Expanded, &S::registryValueName},
    ScriptKey{kProduct, "AppendString", K::Flag, &S::appendString},
    ScriptKey{kProduct, "AppendedString", K::Expanded, &S::appendedString},
    ScriptKey{kProduct, "PathNotFoundQuit", K::Flag, &S::pathNotFoundQuit},
    ScriptKey{kProduct, "PathNotFoundMessage", K::Expanded, &S::pathNotFoundMessage},
    ScriptKey{kProduct, "DisallowPathChange", K::Flag, &S::disallowPathChange},
    ScriptKey{kProduct, "CreateGroup", K::Flag, &S::createGroup},
    ScriptKey{kProduct, "CreateUninstallShortcut", K::Flag, &S::createUninstallShortcut},
    ScriptKey{kProduct, "CreateInternetLink", K::Flag, &S::createInternetLink},

    ScriptKey{kLook, "HeaderTextColor", K::Number, &S::headerTextColor},
    ScriptKey{kLook, "BKUseBK", K::Flag, &S::bkUseBK},
    ScriptKey{kLook, "BKUseGradient", K::Flag, &S::bkUseGradient},
    ScriptKey{kLook, "BKUsePicture", K::Flag, &S::bkUsePicture},
    ScriptKey{kLook, "BKFirstColorR", K::Number, &S::bkFirstColorR},
    ScriptKey{kLook, "BKFirstColorG", K::Number, &S::bkFirstColorG},
    ScriptKey{kLook, "BKFirstColorB", K::Number, &S::bkFirstColorB},
    ScriptKey{kLook, "BKSecondColorR", K::Number, &S::bkSecondColorR},
    ScriptKey{kLook, "BKSecondColorG", K::Number, &S::bkSecondColorG},
    ScriptKey{kLook, "BKSecondColorB", K::Number, &S::bkSecondColorB},
    ScriptKey{kLook, "BKTextColorR", K::Number, &S::bkTextColorR},
    ScriptKey{kLook, "BKTextColorG", K::Number, &S::bkTextColorG},
    ScriptKey{kLook, "BKTextColorB", K::Number, &S::bkTextColorB},
    ScriptKey{kLook, "BKVertical", K::Flag, &S::bkVertical},
    ScriptKey{kLook, "BKHorizontal", K::Flag, &S::bkHorizontal},
    ScriptKey{kLook, "BKText", K::Expanded, &S::bkText},
    ScriptKey{kLook, "BKShowCopyright", K::Flag, &S::bkShowCopyright},
    ScriptKey{kLook, "ShowInformation", K::Flag, &S::showInformation},
    ScriptKey{kLook, "ShowLicense", K::Flag, &S::showLicense},

    ScriptKey{kInstaller, "ShowRestartComputerCheckbox", K::Flag, &S::showRestartComputerCheckbox},
    ScriptKey{kInstaller, "ShowLaunchProgramCheckbox", K::Flag, &S::showLaunchProgramCheckbox},
    ScriptKey{kInstaller, "LPProgramPath", K::Expanded, &S::lpProgramPath},
    ScriptKey{kInstaller, "LPParameters", K::Expanded, &S::lpParameters},
    ScriptKey{kInstaller, "LPRunAsProgram", K::Flag, &S::lpRunAsProgram},
    ScriptKey{kInstaller, "LPRunAsFile", K::Flag, &S::lpRunAsFile},
    ScriptKey{kInstaller, "LPRunHidden", K::Flag, &S::lpRunHidden},
    ScriptKey{kInstaller, "ShowViewDocumentationCheckbox", K::Flag,
              &S::showViewDocumentationCheckbox},
    ScriptKey{kInstaller, "VDProgramPath", K::Expanded, &S::vdProgramPath},
    ScriptKey{kInstaller, "VDParameters", K::Expanded, &S::vdParameters},
    ScriptKey{kInstaller, "VDRunAsProgram", K::Flag, &S::vdRunAsProgram},
    ScriptKey{kInstaller, "VDRunAsFile", K::Flag, &S::vdRunAsFile},
    ScriptKey{kInstaller, "VDRunHidden", K::Flag, &S::vdRunHidden},
    ScriptKey{kInstaller, "ShowOpenReadmeCheckbox", K::Flag, &S::showOpenReadmeCheckbox},
    ScriptKey{kInstaller, "ORProgramPath", K::Expanded, &S::orProgramPath},
    ScriptKey{kInstaller, "ORParameters", K::Expanded, &S::orParameters},
    ScriptKey{kInstaller, "ORRunAsProgram", K::Flag, &S::orRunAsProgram},
    ScriptKey{kInstaller, "ORRunAsFile", K::Flag, &S::orRunAsFile},
    ScriptKey{kInstaller, "ORRunHidden", K::Flag, &S::orRunHidden},
    ScriptKey{kInstaller, "ShowVisitWebsiteCheckbox", K::Flag, &S::showVisitWebsiteCheckbox},
    ScriptKey{kInstaller, "OWWebsiteAddress", K::Expanded, &S::owWebsiteAddress},

    ScriptKey{kUninstaller, "CreateUninstaller", K::Flag, &S::createUninstaller},
    ScriptKey{kUninstaller, "CreateAddRemoveEntry", K::Flag, &S::createAddRemoveEntry},
    ScriptKey{kUninstaller, "UseClassicUninstallerIcon", K::Flag, &S::useClassicUninstallerIcon},
    ScriptKey{kUninstaller, "UseCustomUninstallerIcon", K::Flag, &S::useCustomUninstallerIcon},
    ScriptKey{kUninstaller, "CustomUninstallerIconPath", K::Expanded,
              &S::customUninstallerIconPath},
    ScriptKey{kUninstaller, "CustomUninstallerIconIndex", K::Number,
              &S::customUninstallerIconIndex},
    ScriptKey{kUninstaller, "UninstRestartPC", K::Flag, &S::uninstRestartPC},
};

} // namespace

std::span<const ScriptKey> ScriptKeys() {
    return kKeys;
}

} // namespace installer
