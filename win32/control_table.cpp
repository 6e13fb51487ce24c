#include "win32/control_table.h"

#include "win32/common_controls.h"
#include "win32/display_dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace win32 {

namespace {

struct KindTraits {
    const wchar_t* className;
    DWORD style;
};

KindTraits TraitsOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::DefaultButton:
        return {L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP};
    case ControlKind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::RadioButton:
        return {L"BUTTON", BS_AUTORADIOBUTTON};
    case ControlKind::GroupBox:
        return {L"BUTTON", BS_GROUPBOX};
    case ControlKind::Label:
        return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case ControlKind::Picture:
        return {L"STATIC", SS_BITMAP};
    case ControlKind::Panel:
        return {L"STATIC", 0};
    case ControlKind::Edit:
        return {WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::Memo:
        return {WC_EDITW, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::ListBox:
        return {WC_LISTBOXW,
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::ComboBox:
        return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::TypingComboBox:
        return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::UpDown:
        return {UPDOWN_CLASSW,
                UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, 0};
    case ControlKind::StatusBar:
        return {STATUSCLASSNAMEW, 0};
    case ControlKind::RichEdit:
        return {L"RichEdit20W", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::TreeView:
        return {WC_TREEVIEWW, WS_BORDER | WS_TABSTOP};
    }
    throw std::logic_error("unknown control kind");
}

} // namespace

void CreateControls(HWND parent, std::span<const ControlSpec> table,
                    const ControlResources& resources) {
    CommonControls();
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    for (const ControlSpec& entry : table) {
        const KindTraits traits = TraitsOf(entry.kind);
        std::wstring text = entry.text ? entry.text : L"";
        if (entry.textNumber > 0 && resources.textByNumber)
            text = resources.textByNumber(entry.textNumber);
        RECT place = ScaledRect(entry.x, entry.y, entry.width, entry.height);
        // A text as high as its one line at 96 dpi must not lose its last pixel row
        // to the rounding of its edges: a static text takes its height scaled whole.
        if (entry.kind == ControlKind::Label)
            place.bottom = std::max(place.bottom, place.top + Scaled(entry.height));
        HWND control = ::CreateWindowExW(
            entry.exStyle, traits.className, text.c_str(),
            WS_CHILD | WS_VISIBLE | traits.style | entry.style, place.left, place.top,
            place.right - place.left, place.bottom - place.top, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
        if (!control) throw std::runtime_error("Cannot create control " + std::to_string(entry.id));
        if (!resources.fonts.empty()) {
            const auto index = static_cast<std::size_t>(entry.font);
            HFONT font = index < resources.fonts.size() ? resources.fonts[index] : nullptr;
            if (font) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
}

const wchar_t* HintFor(std::span<const ControlHint> hints, int controlId) {
    for (const ControlHint& hint : hints)
        if (hint.id == controlId) return hint.text;
    return L"";
}

} // namespace win32
