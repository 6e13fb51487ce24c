// The numbers of the installer texts in a language file. A translation keeps the
// numbers, so the code names each text by what it says in the reference language.
#pragma once

namespace installer::text {

// Start of the wizard
inline constexpr int kError = 1;
inline constexpr int kErrorParsingScript = 2;
inline constexpr int kInformation = 3;
inline constexpr int kSystemNotDesignedFor = 4;
inline constexpr int kCannotInstallOnThisSystem = 5;
inline constexpr int kRequirementsNotMet = 6;
inline constexpr int kDotNetRequired = 7;
inline constexpr int kDotNetOrNewerRequired = 8;
inline constexpr int kUninstallationNeededFirst = 9;
inline constexpr int kOlderInstallationFound = 10;

// Page headers: title and subtitle per page, in page order
inline constexpr int kLicenseTitle = 11;
inline constexpr int kLicenseSubtitle = 12;
inline constexpr int kInformationTitle = 13;
inline constexpr int kInformationSubtitle = 14;
inline constexpr int kDestinationTitle = 15;
inline constexpr int kDestinationSubtitle = 16;
inline constexpr int kStartMenuTitle = 17;
inline constexpr int kStartMenuSubtitle = 18;
inline constexpr int kTasksTitle = 19;
inline constexpr int kTasksSubtitle = 20;
inline constexpr int kReviewTitle = 21;
inline constexpr int kReviewSubtitle = 22;
inline constexpr int kInstallationTitle = 23;
inline constexpr int kInstallationSubtitle = 24;

// Wizard window
inline constexpr int kBackgroundPictureCorrupted = 25;
inline constexpr int kErrorOpeningWindow = 26;
inline constexpr int kDefaultWindowTitle = 27;
inline constexpr int kPreviousButton = 28;
inline constexpr int kNextButton = 29;
inline constexpr int kCancelButton = 30;
inline constexpr int kFinishButton = 31;

// Pages (49 is the installation page's remaining time)
inline constexpr int kWelcomeTitle = 32;
inline constexpr int kWelcomeText = 33;
inline constexpr int kLicenseText = 34;
inline constexpr int kLicenseAgreement = 35;
inline constexpr int kInformationText = 36;
inline constexpr int kDestinationText = 37;
inline constexpr int kDestinationFolder = 38;
inline constexpr int kBrowseButton = 39;
inline constexpr int kAvailableSpace = 40;
inline constexpr int kNeededSpace = 41;
inline constexpr int kStartMenuText = 42;
inline constexpr int kNoStartMenuGroup = 43;
inline constexpr int kTasksText = 44;
inline constexpr int kDesktopShortcut = 45;
inline constexpr int kQuickLaunchShortcut = 46;
inline constexpr int kReviewText = 47;
inline constexpr int kPreparingInstallation = 48;
inline constexpr int kRemainingTime = 49;
inline constexpr int kFinishTitle = 50;
inline constexpr int kRestartNow = 51;
inline constexpr int kLaunchProgram = 52;
inline constexpr int kViewDocumentation = 53;
inline constexpr int kOpenReadMe = 54;
inline constexpr int kVisitWebsite = 55;
inline constexpr int kFinishText = 56;

// Messages during the wizard and the close-programs window
inline constexpr int kExceptionOccurred = 57;
inline constexpr int kNotEnoughSpace = 58;
inline constexpr int kStartMenuFolderError = 59;
inline constexpr int kDesktopShortcuts = 60;
inline constexpr int kQuickLaunchShortcuts = 61;
inline constexpr int kPleaseConfirm = 62;
inline constexpr int kCancelQuestion = 63;
inline constexpr int kWarning = 64;
inline constexpr int kInvalidPath = 65;
inline constexpr int kChooseFolderPrompt = 66;
inline constexpr int kProgramsToCloseTitle = 67;
inline constexpr int kProgramsToCloseText = 68;
inline constexpr int kProgramsToCloseCancel = 69;
inline constexpr int kProgramsToCloseContinue = 70;

// Review text
inline constexpr int kReviewDestination = 71;
inline constexpr int kReviewGroup = 72;
inline constexpr int kReviewNone = 73;
inline constexpr int kReviewTasks = 74;
inline constexpr int kReviewDesktopShortcuts = 75;
inline constexpr int kReviewQuickLaunchShortcuts = 76;

// Installation run (81 to 87: the words of the remaining time)
inline constexpr int kFinishingInstallation = 77;
inline constexpr int kUninstallerNotCreated = 78;
inline constexpr int kRollingBack = 79;
inline constexpr int kInstallationCancelled = 80;
inline constexpr int kHour = 81;
inline constexpr int kHours = 82;
inline constexpr int kMinute = 83;
inline constexpr int kMinutes = 84;
inline constexpr int kSecond = 85;
inline constexpr int kSeconds = 86;
inline constexpr int kNotAvailable = 87;
inline constexpr int kExtracting = 88;
inline constexpr int kCrcError = 89;
inline constexpr int kContinueQuestion = 90;
inline constexpr int kArchiveReadError = 91;
inline constexpr int kPreparingToInstall = 92;
inline constexpr int kConfiguring = 93;
inline constexpr int kCannotOpenForWriting = 94;
inline constexpr int kAbortRetryIgnore = 95;

} // namespace installer::text
