// Fixed layouts as data: a window or page is a table of controls, created by one
// function, and a table of command bindings, dispatched by one function. The pixel
// numbers then sit in one place that can be compared with the design.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>

namespace win32 {

enum class ControlKind {
    Button,        // push button
    DefaultButton, // push button that Enter presses
    CheckBox,      // automatic check box
    RadioButton,   // automatic radio button; WS_GROUP on the first of a group
    GroupBox,
    Label,    // static text
    Picture,  // static bitmap (SS_BITMAP); set with STM_SETIMAGE
    Panel,    // plain static area: add SS_ETCHEDFRAME, SS_SUNKEN, SS_WHITERECT...
    Edit,     // single line
    Memo,     // multi-line, read-only unless the style says otherwise
    ListBox,  // add LBS_EXTENDEDSEL for multi-select
    ComboBox, // drop-down list (no typing)
    UpDown,   // arrows attached to the control created just before it
    ProgressBar,
    StatusBar,
    RichEdit,       // needs the rich edit library loaded by the program first
    TreeView,       // no lines or buttons unless the style adds them
    TypingComboBox, // drop-down list whose text can also be typed
};

struct ControlSpec {
    ControlKind kind;
    int id;
    int x, y, width, height; // client pixels of the parent at 96 dpi (scaled when created)
    const wchar_t* text = L"";
    int textNumber = 0; // > 0: text taken by number from ControlResources
    DWORD style = 0;    // added to the kind's own style
    DWORD exStyle = 0;
    int font = 0; // index into ControlResources::fonts
};

struct ControlResources {
    std::span<const HFONT> fonts;                  // empty: the system font
    std::function<std::wstring(int)> textByNumber; // for ControlSpec::textNumber
};

// Creates every control of the table as a child of `parent`, in table order (which is
// also the tab order), at the display's scale. The only place child controls are created. Throws
// std::runtime_error naming the control's ID when one cannot be created.
void CreateControls(HWND parent, std::span<const ControlSpec> table,
                    const ControlResources& resources = {});

// A control's hint (the status bar's text while the mouse is over it), as data.
struct ControlHint {
    int id;
    const wchar_t* text;
};
// The hint the table gives the control; "" when it gives none.
const wchar_t* HintFor(std::span<const ControlHint> hints, int controlId);

// Matches any notification code in a CommandBinding.
inline constexpr int kAnyNotification = -1;

template <typename Owner> struct CommandBinding {
    int id;
    int notification; // BN_CLICKED, LBN_DBLCLK, CBN_SELCHANGE, EN_CHANGE... or kAnyNotification
    void (Owner::*handler)();
};

// Calls the handler bound to a WM_COMMAND's control and notification. Menu items and
// accelerators (no control window) count as BN_CLICKED. Returns false when nothing is
// bound, so the caller can pass the message on.
template <typename Owner>
bool DispatchCommand(Owner& owner, std::span<const CommandBinding<Owner>> bindings, WPARAM wParam,
                     LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = lParam == 0 ? BN_CLICKED : HIWORD(wParam);
    for (const CommandBinding<Owner>& binding : bindings) {
        if (binding.id != id) continue;
        if (binding.notification != kAnyNotification && binding.notification != code) continue;
        (owner.*binding.handler)();
        return true;
    }
    return false;
}

} // namespace win32
