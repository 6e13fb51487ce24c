// Display scaling in end-to-end tests: run the programs at 120, 144 or 192 dpi and
// check that every window is its 96-dpi self, scaled. One checker for every window:
// take the window's controls at 96 dpi (which the rectangle tests hold to the design),
// then at another dpi, and compare each control with its 96-dpi place x dpi / 96.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testing_ui {

// The display dpi that programs started from now on see (the prefix's LogPixels);
// 96 again when the guard ends. Also makes this process see other programs' windows
// in their own pixels, unscaled.
class DisplayDpiSetting {
public:
    explicit DisplayDpiSetting(int dpi);
    ~DisplayDpiSetting();
    DisplayDpiSetting(const DisplayDpiSetting&) = delete;
    DisplayDpiSetting& operator=(const DisplayDpiSetting&) = delete;
    int dpi() const { return dpi_; }

private:
    int dpi_;
};

// One control of a window as it is on the screen: its place in the top window's
// client area, and what a user reads on it.
struct ControlPlace {
    std::wstring path; // control IDs from the top window down, "12/1005"
    std::wstring className;
    std::wstring text;
    RECT rect{};
    LONG style = 0;
    bool visible = false;
};

// Every control under `window` (children, their children...), visible or not; not
// the parts of a drop-down box, which follow its font.
std::vector<ControlPlace> ControlPlaces(HWND window);

// Whose height (or width) follows its font or the system, not the design: a
// drop-down box's height, a status bar's height and so its top.
struct SizeExemption {
    std::wstring className;
    bool width = false;
    bool height = true;
    bool top = false; // a bar at the bottom: its top follows its height
};

// Compares the controls at `dpi` with the same controls at 96 dpi: each edge at its
// 96-dpi place x dpi / 96, within one pixel. Returns one line per difference.
std::vector<std::string> CompareScaled(const std::vector<ControlPlace>& at96,
                                       const std::vector<ControlPlace>& scaled, int dpi,
                                       std::initializer_list<SizeExemption> exemptions = {});

// A font a program gives its controls, described for measuring (another process's
// font handle cannot be read): its size in points, or else its character height in
// pixels at 96 dpi, scaled to the dpi measured at.
struct FontDescription {
    const wchar_t* face;
    int points;
    int pixelsAt96 = 0;
    int weight = FW_NORMAL;
};
struct ControlFont {
    int id;
    FontDescription font;
};

// Checks that each visible static text, push button, check box, radio button and
// group box of `window` shows its whole text at `dpi`: one line that fits its width,
// or, for a wrapping text, its wrapped lines within its height. Each is measured in
// `normal`, or in the font `others` gives its ID. Returns one line per cut text.
std::vector<std::string> CutTexts(HWND window, int dpi, const FontDescription& normal,
                                  std::initializer_list<ControlFont> others = {});

} // namespace testing_ui
