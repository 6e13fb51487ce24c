#include "installer/setup/wizard_win.h"

#include "installer/common/formatting.h"
#include "installer/common/run_log.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/common/web_address.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/background_win.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/destination_space.h"
#include "installer/setup/finish_actions_win.h"
#include "installer/setup/installation_run_win.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/window_geometry_win.h"
#include "installer/setup/wizard_pages_win.h"
#include "win32/control_table.h"
#include "win32/controls.h"
#include "win32/dialog_keys.h"
#include "win32/display_dpi.h"
#include "win32/dll_search.h"
#include "win32/item_id_list.h"
#include "win32/text.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>

#include <utility>

namespace installer {

namespace {

using namespace control_id;

constexpr DWORD kWizardStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// Wine's etched lines set their own height and width when created; the table's
// rectangle is put back.
void CreateWithExactLines(HWND parent, const std::vector<win32::ControlSpec>& rows,
                          const win32::ControlResources& resources) {
    win32::CreateControls(parent, rows, resources);
    for (const win32::ControlSpec& row : rows)
        if ((row.style & SS_TYPEMASK) == SS_ETCHEDHORZ)
            win32::PlaceScaled(::GetDlgItem(parent, row.id), row.x, row.y, row.width, row.height);
}

win32::ControlResources Resources() {
    return {std::span<const HFONT>(SharedFonts(), kFontCount),
            [](int number) { return win32::WideFromAnsi(InstallerText(number)); }};
}

// Themes are asked for through the visual-styles library, which older systems lack.
bool ThemesInUse() {
    if (SystemVersionCode() < version_code::WindowsXP) return false;
    const win32::Module library = win32::LoadSystemLibrary(L"uxtheme.dll");
    using Query = BOOL(WINAPI*)();
    const auto active = win32::SystemFunction<Query>(library, "IsThemeActive");
    const auto applied = win32::SystemFunction<Query>(library, "IsAppThemed");
    return active && applied && active() && applied();
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

std::string ChooseFolder(HWND owner, const std::string& prompt, const std::string& start) {
    char chosen[MAX_PATH] = {};
    BROWSEINFOA browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = chosen;
    browse.lpszTitle = prompt.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
    const win32::ItemIdList list(::SHBrowseForFolderA(&browse));
    if (!list) return {};
    return ::SHGetPathFromIDListA(list.get(), chosen) ? std::string(chosen) : std::string();
}

} // namespace

Wizard::Wizard(std::array<win32::BitmapHandle, 7> headers, ShortcutCounts counts)
    : headers_(std::move(headers)), counts_(counts), exitCode_(exit_code::kCancelled) {}

Wizard::~Wizard() = default;

bool Wizard::Open(HWND owner) {
    const ScriptSettings& settings = ScriptSettingsRecord();
    const std::string title = settings.installerWindowTitle.empty()
                                  ? InstallerText(text::kDefaultWindowTitle)
                                  : settings.installerWindowTitle;
    const std::wstring caption = win32::WideFromAnsi(title);
    try {
        Create(
            ::GetModuleHandleW(nullptr),
            {L"SetupWizard", nullptr, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)},
            CentredPlacement(caption.c_str(), 489, 356, kWizardStyle, WS_EX_CONTROLPARENT, owner));
        const HFONT normal = SharedFont(FontNumber::Normal);
        const std::wstring band = win32::WideFromAnsi(settings.installerBandText);
        const std::wstring website = win32::WideFromAnsi(settings.programWebsite);
        CreateWithExactLines(
            handle(),
            FrameControls(settings, win32::DesignPixels(TextWidth(handle(), normal, band)),
                          win32::DesignPixels(TextWidth(handle(), normal, website))),
            Resources());
        CreatePages();
        CreateRichBoxes();
    } catch (const std::exception& error) {
        openFailure_ = error.what();
        LogRunLine("The wizard window could not be opened: " + openFailure_);
        return false;
    }

    LOGFONTA underlined{};
    ::GetObjectA(SharedFont(FontNumber::Normal), sizeof underlined, &underlined);
    underlined.lfUnderline = TRUE;
    underlinedFont_.reset(::CreateFontIndirectA(&underlined));

    SetItemText(kBandLabel, settings.installerBandText);
    SetItemText(kWebsiteLink, settings.programWebsite);
    SetItemText(kWelcomeCopyright, settings.copyrightString);
    ::ShowWindow(Item(kFinish), SW_HIDE);
    return true;
}

void Wizard::CreatePages() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    wizardPicture_.reset(ScaledPicture(LoadedInstallerData().wizardPicture));
    for (int page = 0; page < kPageCount; ++page) {
        const SIZE size = PageSize(page);
        const bool white = page == kWelcomePage || page == kFinishPage;
        pages_[page].Open(handle(), kPageBase + page, 0, 0, size.cx, size.cy,
                          white ? WhiteBrush() : ::GetSysColorBrush(COLOR_BTNFACE));
        CreateWithExactLines(pages_[page].handle(), PageControls(page, settings), Resources());
        HWND header = ::GetDlgItem(pages_[page].handle(), kHeaderPicture);
        if (header && page >= 1 && page <= 7 && headers_[page - 1])
            ::SendMessageW(header, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(headers_[page - 1].get()));
    }
    const auto setPicture = [&](int page, int id, HBITMAP picture) {
        if (picture)
            ::SendDlgItemMessageW(pages_[page].handle(), id, STM_SETIMAGE, IMAGE_BITMAP,
                                  reinterpret_cast<LPARAM>(picture));
    };
    for (int id : {kRestartBox, kLaunchBox, kDocumentationBox, kReadmeBox, kWebsiteBox})
        if (HWND box = ::GetDlgItem(pages_[kFinishPage].handle(), id))
            win32::CheckBoxControl(box).SetChecked(true);
    setPicture(kWelcomePage, kWelcomePicture, wizardPicture_.get());
    setPicture(kFinishPage, kFinishPicture, wizardPicture_.get());
    setPicture(kDestinationPage, kDestinationPicture, SharedPicture(BuiltinPicture::Folder));
    setPicture(kStartMenuPage, kStartMenuPicture, SharedPicture(BuiltinPicture::StartMenu));
    setPicture(kTasksPage, kTasksPicture, SharedPicture(BuiltinPicture::Shortcut));
}

void Wizard::CreateRichBoxes() {
    // Loaded once by full path and kept: its window class must outlive every box.
    static const win32::Module richEdit = win32::LoadSystemLibrary(L"riched20.dll");
    const bool themed = ThemesInUse();
    const auto& boxes = RichBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const RichBoxPlace& box = boxes[i];
        const LONG width = box.place.right, height = box.place.bottom;
        frames_[i].Open(
            pages_[box.page].handle(), box.frameId, box.place.left, box.place.top, width, height,
            themed ? ::GetSysColorBrush(COLOR_BTNSHADOW) : ::GetSysColorBrush(COLOR_BTNFACE));
        ::ShowWindow(frames_[i].handle(), SW_SHOW);
        const int inset = themed ? 1 : 0;
        const win32::ControlSpec row{win32::ControlKind::RichEdit,
                                     box.boxId,
                                     inset,
                                     inset,
                                     width - 2 * inset,
                                     height - 2 * inset,
                                     L"",
                                     0,
                                     0,
                                     themed ? 0UL : static_cast<DWORD>(WS_EX_CLIENTEDGE),
                                     static_cast<int>(FontNumber::Normal)};
        win32::CreateControls(frames_[i].handle(), std::span(&row, 1), Resources());
        HWND edit = ::GetDlgItem(frames_[i].handle(), box.boxId);
        // The flat frame stays one pixel wide at every scale.
        RECT frame{};
        ::GetClientRect(frames_[i].handle(), &frame);
        ::SetWindowPos(edit, nullptr, inset, inset, frame.right - 2 * inset,
                       frame.bottom - 2 * inset, SWP_NOZORDER | SWP_NOACTIVATE);
        // The kind's plain border is replaced by the flat frame or the sunken edge.
        ::SetWindowLongW(edit, GWL_STYLE, ::GetWindowLongW(edit, GWL_STYLE) & ~WS_BORDER);
        ::SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        // Read-only texts: Tab moves on, Esc cancels, as everywhere else in the wizard.
        win32::LetDialogKeysLeave(edit);
        if (box.detectLinks) {
            ::SendMessageW(edit, EM_AUTOURLDETECT, TRUE, 0);
            ::SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_LINK);
        } else {
            ::SendMessageW(edit, EM_SETBKGNDCOLOR, 0, ::GetSysColor(COLOR_BTNFACE));
        }
    }
    const InstallerData& data = LoadedInstallerData();
    const ScriptSettings& settings = ScriptSettingsRecord();
    if (settings.showLicense) SetItemText(kLicenseBox, data.licenseText);
    if (settings.showInformation) SetItemText(kInformationBox, data.informationText);
}

HWND Wizard::Item(int id) const {
    if (HWND direct = ::GetDlgItem(handle(), id)) return direct;
    for (const ContainerWindow& page : pages_)
        if (HWND found = ::GetDlgItem(page.handle(), id)) return found;
    for (const ContainerWindow& frame : frames_)
        if (HWND found = ::GetDlgItem(frame.handle(), id)) return found;
    return nullptr;
}

std::string Wizard::ItemText(int id) const {
    return win32::AnsiFromWide(win32::Control(Item(id)).Text());
}

void Wizard::SetItemText(int id, const std::string& text) const {
    if (HWND item = Item(id)) ::SetWindowTextW(item, win32::WideFromAnsi(text).c_str());
}

void Wizard::SetSpaceLabels(std::int64_t freeSpace) const {
    const auto needed = static_cast<std::uint64_t>(LoadedInstallerData().neededSpace);
    SetItemText(kNeededSpace, InstallerText(text::kNeededSpace) + " " + FormatSize(needed, 1));
    SetItemText(kAvailableSpace,
                InstallerText(text::kAvailableSpace) + " " +
                    FormatSize(static_cast<std::uint64_t>(freeSpace < 0 ? 0 : freeSpace), 1));
}

void Wizard::ShowPage(int page) {
    // The page itself is shown last: once it is visible, the buttons already fit it.
    for (int n = 0; n < kPageCount; ++n)
        if (n != page) ::ShowWindow(pages_[n].handle(), SW_HIDE);
    const bool first = page == kWelcomePage, last = page == kFinishPage;
    const auto show = [&](int id, bool visible) {
        if (HWND item = Item(id)) ::ShowWindow(item, visible ? SW_SHOW : SW_HIDE);
    };
    show(kPrevious, !first && !last);
    show(kNext, !last);
    ::EnableWindow(Item(kNext), page != kLicensePage);
    show(kCancel, !last);
    show(kFinish, last);
    show(kWebsiteLink, first);
    show(kBandLabel, !first && !last);
    show(kBandLine, !first && !last);
    show(kFullLine, first || last);
    if (page == kLicensePage) win32::CheckBoxControl(Item(kLicenseAgree)).SetChecked(false);
    currentPage_ = page;
    ::ShowWindow(pages_[page].handle(), SW_SHOW);
}

int Wizard::Run() {
    ShowPage(kWelcomePage);
    ::ShowWindow(handle(), SW_SHOW);
    ::SetForegroundWindow(handle());
    ::SetFocus(Item(kNext));
    RunModalLoop(handle(), closed_);
    return exitCode_;
}

int Wizard::RunUnattended(bool visible) {
    ShowPage(kInstallationPage);
    if (visible) {
        ::ShowWindow(handle(), SW_SHOW);
        ::SetForegroundWindow(handle());
    }
    if (Install() != InstallationResult::Installed) return exitCode_;
    if (!ScriptSettingsRecord().showRestartComputerCheckbox) return exitCode_;
    if (SetupOptionsRecord().noRestart) {
        LogRunLine("A restart is needed; not started (/NORESTART)");
        return exit_code::kRestartNeeded;
    }
    LogRunLine("A restart is needed; restarting");
    RestartComputer();
    return exit_code::kRestartStarted;
}

InstallationResult Wizard::Install() {
    HWND finishPage = pages_[kFinishPage].handle();
    const InstallationControls controls{
        handle(),
        Item(kDestinationField),
        Item(kGroupField),
        Item(kNoGroup),
        Item(kDesktopShortcut),
        Item(kQuickLaunchShortcut),
        Item(kInstallStatus),
        Item(kInstallProgress),
        Item(kInstallDetail),
        Item(kPrevious),
        Item(kNext),
        Item(kCancel),
        Item(kFinishText),
        {::GetDlgItem(finishPage, kRestartBox), ::GetDlgItem(finishPage, kLaunchBox),
         ::GetDlgItem(finishPage, kDocumentationBox), ::GetDlgItem(finishPage, kReadmeBox),
         ::GetDlgItem(finishPage, kWebsiteBox)}};
    installing_ = true;
    const InstallationResult result = RunInstallation(controls, cancelPressed_);
    installing_ = false;
    exitCode_ = result == InstallationResult::Installed   ? exit_code::kInstalled
                : result == InstallationResult::Cancelled ? exit_code::kCancelled
                                                          : exit_code::kFatal;
    LogRunLine(result == InstallationResult::Installed   ? "Installed"
               : result == InstallationResult::Cancelled ? "Cancelled"
                                                         : "Installation failed");
    return result;
}

PageFlags Wizard::Flags() const {
    const ScriptSettings& settings = ScriptSettingsRecord();
    return {settings.showLicense, settings.showInformation, settings.createGroup,
            counts_.desktop > 0 || counts_.quickLaunch > 0};
}

void Wizard::ShowReview() {
    ReviewInputs inputs;
    inputs.destination = ItemText(kDestinationField);
    inputs.group = ItemText(kGroupField);
    inputs.createGroup = ScriptSettingsRecord().createGroup;
    inputs.noGroup = win32::CheckBoxControl(Item(kNoGroup)).Checked();
    inputs.desktopChecked = win32::CheckBoxControl(Item(kDesktopShortcut)).Checked();
    inputs.quickLaunchChecked = win32::CheckBoxControl(Item(kQuickLaunchShortcut)).Checked();
    inputs.counts = counts_;
    SetItemText(kReviewBox, ReviewText(inputs));
    ShowPage(kReviewPage);
}

void Wizard::NextClick() {
    const PageFlags flags = Flags();
    switch (currentPage_) {
    case kDestinationPage: {
        const std::string destination = ItemText(kDestinationField);
        if (destination.empty() || destination == "/") {
            ShowInstallerMessage(handle(), InstallerText(text::kWarning),
                                 InstallerText(text::kInvalidPath), MB_OK | MB_ICONWARNING);
            return;
        }
        // The drive of the folder typed or chosen is the one that must have room.
        const std::int64_t freeSpace = FreeSpaceForFolder(destination);
        if (freeSpace == -1 || freeSpace < LoadedInstallerData().neededSpace) {
            ShowInstallerMessage(handle(), InstallerText(text::kError),
                                 InstallerText(text::kNotEnoughSpace), MB_OK | MB_ICONERROR);
            return;
        }
        break;
    }
    case kReviewPage: {
        ShowPage(kInstallationPage);
        const InstallationResult result = Install();
        // The rollback sets the finish text itself; a run that ended without one
        // (an extraction error the user stopped at) says the same.
        if (result != InstallationResult::Installed)
            SetItemText(kFinishText, InstallerText(text::kInstallationCancelled));
        ShowPage(kFinishPage);
        return;
    }
    case kInstallationPage:
    case kFinishPage:
        return;
    default:
        break;
    }
    const int next = PageAfter(currentPage_, flags);
    if (next == kReviewPage)
        ShowReview();
    else
        ShowPage(next);
}

void Wizard::PreviousClick() {
    if (currentPage_ == kWelcomePage || currentPage_ > kReviewPage) return;
    ShowPage(PageBefore(currentPage_, Flags()));
}

void Wizard::CancelClick() {
    if (installing_) {
        cancelPressed_ = true;
        return;
    }
    if (ShowInstallerMessage(handle(), InstallerText(text::kPleaseConfirm),
                             InstallerText(text::kCancelQuestion),
                             MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndProgram(exit_code::kCancelled);
}

void Wizard::FinishClick() {
    HWND finishPage = pages_[kFinishPage].handle();
    // A restart offered: started (1641) or left to the user (3010).
    HWND restartBox = ::GetDlgItem(finishPage, kRestartBox);
    if (exitCode_ == exit_code::kInstalled && ScriptSettingsRecord().showRestartComputerCheckbox &&
        restartBox && ::IsWindowVisible(restartBox))
        exitCode_ = win32::CheckBoxControl(restartBox).Checked() ? exit_code::kRestartStarted
                                                                 : exit_code::kRestartNeeded;
    RunFinishActions({::GetDlgItem(finishPage, kRestartBox), ::GetDlgItem(finishPage, kLaunchBox),
                      ::GetDlgItem(finishPage, kDocumentationBox),
                      ::GetDlgItem(finishPage, kReadmeBox), ::GetDlgItem(finishPage, kWebsiteBox)});
    // New icons and associations show at once.
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    EndProgram(exitCode_);
}

void Wizard::BrowseClick() {
    const std::string start = BrowseStartFolder(ItemText(kDestinationField));
    std::string chosen(
        TrimSpaces(ChooseFolder(handle(), InstallerText(text::kChooseFolderPrompt), start)));
    if (chosen.empty() || chosen == "\\") return;
    if (chosen.back() != '\\') chosen += '\\';
    SetItemText(kDestinationField, chosen);
}

void Wizard::DestinationChanged() {
    SetSpaceLabels(FreeSpaceForFolder(ItemText(kDestinationField)));
}

void Wizard::LicenseAgreeClick() {
    ::EnableWindow(Item(kNext), win32::CheckBoxControl(Item(kLicenseAgree)).Checked());
}

void Wizard::FolderListClick() {
    win32::ListBoxControl list(Item(kFolderList));
    const int index = static_cast<int>(::SendMessageW(list.handle(), LB_GETCURSEL, 0, 0));
    const std::string program = ScriptSettingsRecord().programName;
    const std::string item = index >= 0 ? win32::AnsiFromWide(list.Item(index)) : std::string();
    SetItemText(kGroupField, item.empty() ? program : item + "\\" + program);
}

void Wizard::NoGroupClick() {
    const bool enabled = !win32::CheckBoxControl(Item(kNoGroup)).Checked();
    ::EnableWindow(Item(kGroupField), enabled);
    ::EnableWindow(Item(kFolderList), enabled);
}

void Wizard::WebsiteLinkClick() {
    const std::string& website = ScriptSettingsRecord().programWebsite;
    if (!website.empty()) OpenWebAddress(website);
}

LRESULT Wizard::ControlColour(HDC dc, HWND control) {
    const HWND parent = ::GetParent(control);
    if (parent == pages_[kWelcomePage].handle() || parent == pages_[kFinishPage].handle()) {
        ::SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(WhiteBrush());
    }
    if (control == Item(kWebsiteLink)) {
        ::SetTextColor(dc, RGB(128, 128, 128));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefaultHandling(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(control));
}

void Wizard::OnSetCursor(HWND over) {
    HWND link = Item(kWebsiteLink);
    if (!link) return;
    const bool hovered = over == link;
    if (hovered == linkHovered_) return;
    linkHovered_ = hovered;
    ::SendMessageW(
        link, WM_SETFONT,
        reinterpret_cast<WPARAM>(hovered ? underlinedFont_.get() : SharedFont(FontNumber::Normal)),
        TRUE);
}

void Wizard::OnLinkNotification(const NMHDR& header) {
    if (header.code != EN_LINK) return;
    if (header.idFrom != static_cast<UINT_PTR>(kLicenseBox) &&
        header.idFrom != static_cast<UINT_PTR>(kInformationBox))
        return;
    const auto& link = reinterpret_cast<const ENLINK&>(header);
    if (link.wParam == 0) return;
    ::SendMessageW(header.hwndFrom, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&link.chrg));
    wchar_t text[261] = {};
    if (link.chrg.cpMax - link.chrg.cpMin > 260) return;
    ::SendMessageW(header.hwndFrom, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text));
    const std::string address = win32::AnsiFromWide(text);
    if (!address.empty()) OpenWebAddress(address);
}

LRESULT Wizard::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static const std::array<win32::CommandBinding<Wizard>, 10> kBindings{{
        {kNext, BN_CLICKED, &Wizard::NextClick},
        {kPrevious, BN_CLICKED, &Wizard::PreviousClick},
        {kCancel, BN_CLICKED, &Wizard::CancelClick},
        {kFinish, BN_CLICKED, &Wizard::FinishClick},
        {kBrowse, BN_CLICKED, &Wizard::BrowseClick},
        {kLicenseAgree, BN_CLICKED, &Wizard::LicenseAgreeClick},
        {kFolderList, LBN_SELCHANGE, &Wizard::FolderListClick},
        {kNoGroup, BN_CLICKED, &Wizard::NoGroupClick},
        {kWebsiteLink, STN_CLICKED, &Wizard::WebsiteLinkClick},
        {kDestinationField, EN_CHANGE, &Wizard::DestinationChanged},
    }};
    switch (message) {
    case WM_COMMAND:
        // Esc arrives as IDCANCEL from the dialog manager: it is the Cancel button, where
        // and while that button can be pressed.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
            if (::IsWindowEnabled(Item(kCancel)) && ::IsWindowVisible(Item(kCancel)))
                ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(kCancel, BN_CLICKED),
                               reinterpret_cast<LPARAM>(Item(kCancel)));
            return 0;
        }
        // Enter arrives as IDOK from the dialog manager: it presses the default button.
        if (LOWORD(wParam) == IDOK && lParam == 0) {
            const int id = currentPage_ == kFinishPage ? kFinish : kNext;
            if (::IsWindowEnabled(Item(id)) && ::IsWindowVisible(Item(id)))
                ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(Item(id)));
            return 0;
        }
        if (win32::DispatchCommand<Wizard>(*this, kBindings, wParam, lParam)) return 0;
        break;
    case DM_GETDEFID:
        return MAKELRESULT(currentPage_ == kFinishPage ? kFinish : kNext, DC_HASDEFID);
    case WM_NOTIFY:
        OnLinkNotification(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
        OnSetCursor(reinterpret_cast<HWND>(wParam));
        if (reinterpret_cast<HWND>(wParam) == Item(kWebsiteLink) && Item(kWebsiteLink)) {
            ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // The run greys the close command; a close that comes anyway waits for it.
        if (installing_) return 0;
        closed_ = true;
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace installer
