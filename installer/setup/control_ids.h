// Control IDs of setupstub's windows, shared with the end-to-end tests that find the
// controls by them.
#pragma once

namespace installer::control_id {

// Language dialog.
inline constexpr int kLanguagePicture = 100;
inline constexpr int kLanguagePrompt = 101;
inline constexpr int kLanguageList = 102;
inline constexpr int kLanguageCancel = 103;
inline constexpr int kLanguageOk = 104;

// Close-programs window.
inline constexpr int kCloseProgramsText = 150;
inline constexpr int kCloseProgramsList = 151;
inline constexpr int kCloseProgramsCancel = 152;
inline constexpr int kCloseProgramsContinue = 153;

// Background window.
inline constexpr int kBackgroundPicture = 180;

// Wizard: controls outside the pages.
inline constexpr int kBandLabel = 200;
inline constexpr int kBandLine = 201;
inline constexpr int kWebsiteLink = 202;
inline constexpr int kPrevious = 203;
inline constexpr int kNext = 204;
inline constexpr int kCancel = 205;
inline constexpr int kFinish = 206;
inline constexpr int kFullLine = 207;

// Wizard pages: the container of page n is kPageBase + n.
inline constexpr int kPageBase = 300;
inline constexpr int kHeaderPicture = 310; // on every page from 1 to 7
inline constexpr int kHeaderLine = 311;

inline constexpr int kWelcomePicture = 320;
inline constexpr int kWelcomeTitle = 321;
inline constexpr int kWelcomeText = 322;
inline constexpr int kWelcomeCopyright = 323;

inline constexpr int kLicenseText = 330;
inline constexpr int kLicenseBox = 331;
inline constexpr int kLicenseAgree = 332;
inline constexpr int kLicenseFrame = 333;

inline constexpr int kInformationText = 340;
inline constexpr int kInformationBox = 341;
inline constexpr int kInformationFrame = 342;

inline constexpr int kDestinationPicture = 350;
inline constexpr int kDestinationText = 351;
inline constexpr int kDestinationGroup = 352;
inline constexpr int kDestinationField = 353;
inline constexpr int kBrowse = 354;
inline constexpr int kNeededSpace = 355;
inline constexpr int kAvailableSpace = 356;

inline constexpr int kStartMenuPicture = 360;
inline constexpr int kStartMenuText = 361;
inline constexpr int kGroupField = 362;
inline constexpr int kFolderList = 363;
inline constexpr int kNoGroup = 364;

inline constexpr int kTasksText = 370;
inline constexpr int kTasksPicture = 371;
inline constexpr int kDesktopShortcut = 372;
inline constexpr int kQuickLaunchShortcut = 373;

inline constexpr int kReviewText = 380;
inline constexpr int kReviewBox = 381;
inline constexpr int kReviewFrame = 382;

inline constexpr int kInstallStatus = 390;
inline constexpr int kInstallProgress = 391;
inline constexpr int kInstallDetail = 392;

inline constexpr int kFinishPicture = 400;
inline constexpr int kFinishTitle = 401;
inline constexpr int kRestartBox = 402;
inline constexpr int kLaunchBox = 403;
inline constexpr int kDocumentationBox = 404;
inline constexpr int kReadmeBox = 405;
inline constexpr int kWebsiteBox = 406;
inline constexpr int kFinishText = 407;

} // namespace installer::control_id
