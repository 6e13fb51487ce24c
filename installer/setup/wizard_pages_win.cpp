#include "installer/setup/wizard_pages_win.h"
#include "installer/setup/text_numbers.h"

#include "installer/common/text_rules.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/wizard_rules.h"

#include <commctrl.h>

namespace installer {

namespace {

using win32::ControlKind;
using win32::ControlSpec;
using namespace control_id;

constexpr int kNormal = static_cast<int>(FontNumber::Normal);
constexpr int kTitle = static_cast<int>(FontNumber::PageTitle);
constexpr int kSmall = static_cast<int>(FontNumber::WelcomeCopyright);

constexpr ControlSpec Row(ControlKind kind, int id, int x, int y, int width, int height,
                          int textNumber = 0, int font = kNormal, DWORD style = 0) {
    return ControlSpec{kind, id, x, y, width, height, L"", textNumber, style, 0, font};
}

constexpr ControlSpec Line(int id, int x, int y, int width) {
    return Row(ControlKind::Panel, id, x, y, width, 3, 0, kNormal, SS_ETCHEDHORZ);
}

void AddHeader(std::vector<ControlSpec>& rows) {
    rows.push_back(Row(ControlKind::Picture, kHeaderPicture, 0, 0, 500, 60));
    rows.push_back(Line(kHeaderLine, 0, 60, 495));
}

void AddFinishBoxes(std::vector<ControlSpec>& rows, const ScriptSettings& settings) {
    if (settings.showRestartComputerCheckbox) {
        rows.push_back(
            Row(ControlKind::CheckBox, kRestartBox, 164, 110, 315, 15, text::kRestartNow));
        return;
    }
    int y = 110;
    const auto add = [&](bool shown, int id, int width, int text) {
        if (!shown) return;
        rows.push_back(Row(ControlKind::CheckBox, id, 164, y, width, 15, text));
        y += 25;
    };
    add(settings.showLaunchProgramCheckbox, kLaunchBox, 315, text::kLaunchProgram);
    add(settings.showViewDocumentationCheckbox, kDocumentationBox, 310, text::kViewDocumentation);
    add(settings.showOpenReadmeCheckbox, kReadmeBox, 310, text::kOpenReadMe);
    add(settings.showVisitWebsiteCheckbox, kWebsiteBox, 315, text::kVisitWebsite);
}

} // namespace

SIZE PageSize(int page) {
    const bool tall = page == kWelcomePage || page == kFinishPage;
    return {491, tall ? 310 : 305};
}

std::vector<ControlSpec> PageControls(int page, const ScriptSettings& settings) {
    std::vector<ControlSpec> rows;
    if (page >= kLicensePage && page <= kInstallationPage) AddHeader(rows);
    switch (page) {
    case kWelcomePage:
        rows.push_back(Row(ControlKind::Picture, kWelcomePicture, 0, 0, 155, 310));
        rows.push_back(
            Row(ControlKind::Label, kWelcomeTitle, 162, 26, 322, 89, text::kWelcomeTitle, kTitle));
        rows.push_back(
            Row(ControlKind::Label, kWelcomeText, 161, 150, 324, 60, text::kWelcomeText));
        if (settings.showCopyrightNotice)
            rows.push_back(
                Row(ControlKind::Label, kWelcomeCopyright, 161, 251, 325, 53, 0, kSmall));
        break;
    case kLicensePage:
        rows.push_back(Row(ControlKind::Label, kLicenseText, 20, 75, 450, 40, text::kLicenseText));
        rows.push_back(
            Row(ControlKind::CheckBox, kLicenseAgree, 20, 280, 450, 15, text::kLicenseAgreement));
        break;
    case kInformationPage:
        rows.push_back(
            Row(ControlKind::Label, kInformationText, 20, 75, 450, 40, text::kInformationText));
        break;
    case kDestinationPage:
        rows.push_back(Row(ControlKind::Picture, kDestinationPicture, 15, 75, 32, 32));
        rows.push_back(
            Row(ControlKind::Label, kDestinationText, 60, 75, 420, 40, text::kDestinationText));
        rows.push_back(Row(ControlKind::GroupBox, kDestinationGroup, 20, 125, 450, 50,
                           text::kDestinationFolder));
        rows.push_back(Row(ControlKind::Edit, kDestinationField, 30, 145, 325, 20));
        rows.push_back(Row(ControlKind::Button, kBrowse, 365, 145, 95, 20, text::kBrowseButton));
        rows.push_back(Row(ControlKind::Label, kNeededSpace, 20, 255, 470, 15));
        rows.push_back(Row(ControlKind::Label, kAvailableSpace, 20, 275, 470, 15));
        break;
    case kStartMenuPage:
        rows.push_back(Row(ControlKind::Picture, kStartMenuPicture, 15, 75, 32, 32));
        rows.push_back(
            Row(ControlKind::Label, kStartMenuText, 60, 75, 420, 40, text::kStartMenuText));
        rows.push_back(Row(ControlKind::Edit, kGroupField, 20, 125, 450, 20));
        rows.push_back(Row(ControlKind::ListBox, kFolderList, 20, 150, 450, 115));
        rows.push_back(
            Row(ControlKind::CheckBox, kNoGroup, 20, 275, 450, 15, text::kNoStartMenuGroup));
        break;
    case kTasksPage:
        rows.push_back(Row(ControlKind::Label, kTasksText, 60, 75, 420, 40, text::kTasksText));
        rows.push_back(Row(ControlKind::Picture, kTasksPicture, 15, 75, 32, 32));
        rows.push_back(Row(ControlKind::CheckBox, kDesktopShortcut, 20, 125, 450, 15));
        rows.push_back(Row(ControlKind::CheckBox, kQuickLaunchShortcut, 20, 150, 450, 15));
        break;
    case kReviewPage:
        rows.push_back(Row(ControlKind::Label, kReviewText, 20, 75, 450, 40, text::kReviewText));
        break;
    case kInstallationPage:
        rows.push_back(
            Row(ControlKind::Label, kInstallStatus, 20, 85, 450, 15, text::kPreparingInstallation));
        rows.push_back(Row(ControlKind::ProgressBar, kInstallProgress, 20, 105, 450, 20, 0, kNormal,
                           PBS_SMOOTH));
        rows.push_back(Row(ControlKind::Label, kInstallDetail, 20, 135, 450, 15));
        break;
    case kFinishPage:
        rows.push_back(Row(ControlKind::Picture, kFinishPicture, 0, 0, 155, 310));
        rows.push_back(
            Row(ControlKind::Label, kFinishTitle, 161, 25, 320, 69, text::kFinishTitle, kTitle));
        AddFinishBoxes(rows, settings);
        rows.push_back(Row(ControlKind::Label, kFinishText, 161, 254, 320, 49, text::kFinishText));
        break;
    default:
        break;
    }
    return rows;
}

const std::vector<RichBoxPlace>& RichBoxes() {
    static const std::vector<RichBoxPlace> boxes = {
        {kLicensePage, kLicenseFrame, kLicenseBox, {20, 125, 450, 145}, true},
        {kInformationPage, kInformationFrame, kInformationBox, {20, 125, 450, 170}, true},
        {kReviewPage, kReviewFrame, kReviewBox, {20, 125, 450, 170}, false},
    };
    return boxes;
}

std::vector<ControlSpec> FrameControls(const ScriptSettings& settings, int bandWidth,
                                       int linkWidth) {
    std::vector<ControlSpec> rows;
    if (!TrimSpaces(settings.installerBandText).empty()) {
        rows.push_back(
            Row(ControlKind::Label, kBandLabel, 10, 303, bandWidth, 14, 0, kNormal, WS_DISABLED));
        rows.push_back(Line(kBandLine, bandWidth + 20, 310, 460 - bandWidth));
    } else {
        rows.push_back(Line(kBandLine, 10, 310, 470));
    }
    if (settings.showWebsiteLink)
        rows.push_back(
            Row(ControlKind::Label, kWebsiteLink, 5, 326, linkWidth, 15, 0, kNormal, SS_NOTIFY));
    rows.push_back(Row(ControlKind::Button, kPrevious, 220, 323, 85, 22, text::kPreviousButton));
    rows.push_back(Row(ControlKind::DefaultButton, kNext, 305, 323, 85, 22, text::kNextButton));
    rows.push_back(Row(ControlKind::Button, kCancel, 395, 323, 85, 22, text::kCancelButton));
    rows.push_back(Row(ControlKind::DefaultButton, kFinish, 395, 323, 85, 22, text::kFinishButton));
    rows.push_back(Line(kFullLine, 0, 310, 495));
    return rows;
}

} // namespace installer
