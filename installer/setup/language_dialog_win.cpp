#include "installer/setup/language_dialog_win.h"

#include "installer/common/text_rules.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/window_geometry_win.h"
#include "win32/control_table.h"
#include "win32/controls.h"
#include "win32/text.h"
#include "win32/window.h"

#include <array>

namespace installer {

namespace {

using win32::ControlKind;
using namespace control_id;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION;

const std::array<win32::ControlSpec, 5> kControls{{
    {ControlKind::Picture, kLanguagePicture, 10, 7, 32, 32},
    // 4 pixels taller than the design: its third line is otherwise cut in the GUI font.
    {ControlKind::Label, kLanguagePrompt, 50, 9, 274, 42,
     L"Please choose your language from the list below. The installation will continue with "
     L"the selected language."},
    // A drop-down list's height includes its open list.
    {ControlKind::ComboBox, kLanguageList, 11, 55, 308, 200},
    {ControlKind::Button, kLanguageCancel, 74, 86, 89, 22, L"Cancel"},
    {ControlKind::DefaultButton, kLanguageOk, 163, 86, 89, 22, L"OK"},
}};

class LanguageDialog : public win32::Window {
public:
    bool Open() {
        try {
            Create(::GetModuleHandleW(nullptr),
                   {L"SetupLanguageDialog", nullptr, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)},
                   CentredPlacement(L"Language selection", 329, 112, kDialogStyle));
            const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
            win32::CreateControls(handle(), kControls, {std::span<const HFONT>(&font, 1), {}});
        } catch (const std::exception&) {
            return false;
        }
        ::SendDlgItemMessageW(handle(), kLanguagePicture, STM_SETIMAGE, IMAGE_BITMAP,
                              reinterpret_cast<LPARAM>(SharedPicture(BuiltinPicture::Language)));
        return true;
    }

    void Fill(const LanguageChoices& choices) {
        win32::ComboBoxControl list(handle(), kLanguageList);
        for (const std::string& name : choices.names)
            list.Add(win32::WideFromAnsi(name));
        list.Select(choices.preselected);
    }

    std::string Run() {
        ::ShowWindow(handle(), SW_SHOW);
        ::SetForegroundWindow(handle());
        ::SetFocus(::GetDlgItem(handle(), kLanguageOk));
        RunModalLoop(handle(), done_);
        return chosen_;
    }

private:
    void CancelClick() {
        const int answer = ShowInstallerMessage(
            handle(), "Please confirm",
            "Are you sure you want to stop the installation now? Press 'No' to continue or 'Yes' "
            "to end this program. You can run this installer at a later time and continue the "
            "installation procedure.",
            MB_YESNO | MB_ICONQUESTION);
        if (answer == IDYES) {
            ::DestroyWindow(handle());
            EndProgram(exit_code::kCancelled);
        }
    }

    void OkClick() {
        win32::ComboBoxControl list(handle(), kLanguageList);
        const int selection = list.Selection();
        chosen_ = selection >= 0 ? win32::AnsiFromWide(list.Item(selection)) : std::string();
        done_ = true;
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const std::array<win32::CommandBinding<LanguageDialog>, 3> kBindings{{
            {kLanguageCancel, BN_CLICKED, &LanguageDialog::CancelClick},
            // Esc, from the dialog manager.
            {IDCANCEL, BN_CLICKED, &LanguageDialog::CancelClick},
            {kLanguageOk, BN_CLICKED, &LanguageDialog::OkClick},
        }};
        switch (message) {
        case WM_COMMAND:
            if (win32::DispatchCommand<LanguageDialog>(*this, kBindings, wParam, lParam)) return 0;
            break;
        case DM_GETDEFID:
            return MAKELRESULT(kLanguageOk, DC_HASDEFID);
        case WM_CLOSE:
            return 0; // only the buttons end the dialog
        }
        return DefaultHandling(message, wParam, lParam);
    }

    bool done_ = false;
    std::string chosen_;
};

} // namespace

LanguageChoices LanguageListOf(const std::vector<LanguageFileEntry>& languages) {
    LanguageChoices choices;
    int english = -1;
    for (const LanguageFileEntry& language : languages) {
        if (language.name.empty()) continue;
        if (LowerCaseText(language.name) == "english")
            english = static_cast<int>(choices.names.size());
        choices.names.push_back(language.name);
    }
    choices.preselected = english >= 0 ? english : 0;
    return choices;
}

std::string ChooseLanguage(const std::vector<LanguageFileEntry>& languages) {
    LanguageDialog dialog;
    if (!dialog.Open()) {
        EndWithError(nullptr, "Error", "Error opening window.", MB_ICONERROR, exit_code::kFatal);
    }
    SetEndWindow(EndWindow::Dialog, dialog.handle());
    dialog.Fill(LanguageListOf(languages));
    std::string chosen = dialog.Run();
    SetEndWindow(EndWindow::Dialog, nullptr);
    return chosen;
}

} // namespace installer
