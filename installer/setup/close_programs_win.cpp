// Programs that must not run during the installation: found by their window titles
// and listed in a window until the user has closed them or gives up.
#include "installer/common/number_rule.h"
#include "installer/common/text_rules.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/prerequisites_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/window_geometry_win.h"
#include "win32/common_controls.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/text.h"
#include "win32/window.h"

#include <commctrl.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace installer {

namespace {

using win32::ControlKind;
using namespace control_id;

struct FoundProgram {
    std::string title;
    std::string windowTitle;
    std::int32_t matchMode = 0;
    std::int32_t identifier = 0;
    HICON icon = nullptr;
};

std::string WindowTitle(HWND window) {
    char title[1025] = {};
    ::GetWindowTextA(window, title, sizeof title);
    return title;
}

std::vector<FoundProgram> ScanPrograms(HWND skip) {
    std::vector<FoundProgram> found;
    for (const ProgramToClose& program : ScriptListsRecord().programsToClose) {
        HWND window = FindWindowByTitle(program.title, program.matchMode);
        if (!window || window == skip) continue;
        auto icon = reinterpret_cast<HICON>(::GetClassLongPtrA(window, GCLP_HICON));
        found.push_back(
            {program.title, WindowTitle(window), program.matchMode, program.identifier, icon});
    }
    return found;
}

const std::array<win32::ControlSpec, 4> kControls{{
    {ControlKind::Label, kCloseProgramsText, 5, 5, 380, 40, L"", text::kProgramsToCloseText},
    {ControlKind::TreeView, kCloseProgramsList, 5, 50, 380, 110, L"", 0, TVS_SHOWSELALWAYS, 0, 0},
    {ControlKind::Button, kCloseProgramsCancel, 160, 165, 110, 25, L"",
     text::kProgramsToCloseCancel},
    {ControlKind::DefaultButton, kCloseProgramsContinue, 275, 165, 110, 25, L"",
     text::kProgramsToCloseContinue},
}};

class CloseProgramsWindow : public win32::Window {
public:
    CloseProgramsWindow(HWND skip, std::vector<FoundProgram> found)
        : skip_(skip), found_(std::move(found)) {}

    bool Open() {
        const std::wstring title = win32::WideFromAnsi(InstallerText(text::kProgramsToCloseTitle));
        try {
            Create(::GetModuleHandleW(nullptr),
                   {L"SetupClosePrograms", nullptr, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)},
                   CentredPlacement(title.c_str(), 389, 193, WS_POPUP | WS_CAPTION | WS_SYSMENU));
            const HFONT font = SharedFont(FontNumber::Normal);
            win32::CreateControls(handle(), kControls,
                                  {std::span<const HFONT>(&font, 1), [](int number) {
                                       return win32::WideFromAnsi(InstallerText(number));
                                   }});
        } catch (const std::exception&) {
            return false;
        }
        TreeView_SetImageList(List(), images_.get(), TVSIL_NORMAL);
        FillList();
        return true;
    }

    void Run() {
        ::ShowWindow(handle(), SW_SHOW);
        ::SetForegroundWindow(handle());
        RunModalLoop(handle(), done_);
        ::DestroyWindow(handle());
    }

    ~CloseProgramsWindow() override {
        if (handle()) ::DestroyWindow(handle());
    }

private:
    HWND List() const { return ::GetDlgItem(handle(), kCloseProgramsList); }

    void FillList() {
        TreeView_DeleteAllItems(List());
        images_.RemoveAll();
        for (const FoundProgram& program : found_) {
            HICON icon = program.icon ? program.icon : ::LoadIconA(nullptr, IDI_APPLICATION);
            const int image = images_.AddIcon(icon);
            std::wstring text = win32::WideFromAnsi(program.windowTitle);
            TVINSERTSTRUCTW item{};
            item.hParent = TVI_ROOT;
            item.hInsertAfter = TVI_LAST;
            item.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            item.item.pszText = text.data();
            item.item.lParam = program.identifier;
            item.item.iImage = image;
            item.item.iSelectedImage = image;
            ::SendMessageW(List(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }

    void CancelClick() {
        if (ShowInstallerMessage(handle(), InstallerText(text::kPleaseConfirm),
                                 InstallerText(text::kCancelQuestion),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES) {
            ::DestroyWindow(handle());
            EndProgram(exit_code::kCancelled);
        }
    }

    void ContinueClick() {
        found_ = ScanPrograms(skip_);
        if (found_.empty()) {
            done_ = true;
            return;
        }
        FillList();
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const std::array<win32::CommandBinding<CloseProgramsWindow>, 2> kBindings{{
            {kCloseProgramsCancel, BN_CLICKED, &CloseProgramsWindow::CancelClick},
            {kCloseProgramsContinue, BN_CLICKED, &CloseProgramsWindow::ContinueClick},
        }};
        switch (message) {
        case WM_COMMAND:
            if (win32::DispatchCommand<CloseProgramsWindow>(*this, kBindings, wParam, lParam))
                return 0;
            break;
        case DM_GETDEFID:
            return MAKELRESULT(kCloseProgramsContinue, DC_HASDEFID);
        case WM_CLOSE:
            return 0; // only the buttons act
        }
        return DefaultHandling(message, wParam, lParam);
    }

    HWND skip_;
    std::vector<FoundProgram> found_;
    // The programs' icons at the small-icon size of the display's scale.
    win32::ImageList images_{win32::Scaled(16), win32::Scaled(16), ILC_COLOR32 | ILC_MASK, 4, 4};
    bool done_ = false;
};

} // namespace

namespace {

struct TitleSearch {
    std::string wanted;
    int mode;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<TitleSearch*>(parameter);
    const std::string current = LowerTrimmed(WindowTitle(window));
    const bool matches = search.mode == 0   ? current == search.wanted
                         : search.mode == 1 ? current.find(search.wanted) != std::string::npos
                                            : false;
    if (!matches) return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

HWND FindWindowByTitle(const std::string& title, int matchMode) {
    if (title.empty()) return nullptr;
    TitleSearch search{LowerTrimmed(title), matchMode};
    ::EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND SkipWindowFromCommandLine() {
    if (__argc < 2 || !__argv[1]) return nullptr;
    const std::string parameter = __argv[1];
    if (parameter.rfind("skiphwnd:", 0) != 0) return nullptr;
    const std::size_t start = parameter.find(':') + 1;
    const std::size_t end = parameter.find(':', start);
    const std::int32_t number = ReadNumber(
        parameter.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(number));
}

void CloseExistingPrograms() {
    const HWND skip = SkipWindowFromCommandLine();
    std::vector<FoundProgram> found = ScanPrograms(skip);
    if (found.empty()) return;
    // Unattended, nobody could close them: the run fails and says which.
    if (SetupOptionsRecord().NoQuestions()) {
        std::string names;
        for (const FoundProgram& program : found)
            names += (names.empty() ? "" : ", ") + program.title;
        EndWithError(nullptr, InstallerText(text::kError),
                     "Programs that must be closed are running: " + names, MB_ICONERROR,
                     exit_code::kFatal);
    }
    CloseProgramsWindow window(skip, std::move(found));
    if (!window.Open()) {
        EndWithError(nullptr, InstallerText(text::kError), InstallerText(text::kErrorOpeningWindow),
                     MB_ICONERROR, exit_code::kFatal);
    }
    SetEndWindow(EndWindow::Dialog, window.handle());
    window.Run();
    SetEndWindow(EndWindow::Dialog, nullptr);
}

} // namespace installer
