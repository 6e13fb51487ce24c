#include "installer/setup/fit_path_text_win.h"

#include "installer/setup/fit_path_text.h"
#include "win32/gdi.h"

namespace installer {
namespace {

HFONT FontOf(HWND window) {
    HFONT font =
        window ? reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)) : nullptr;
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// The window's device context with the font selected, restored and released at the end.
class MeasuringContext {
public:
    explicit MeasuringContext(HWND window) : dc_(window), font_(dc_.get(), FontOf(window)) {}

    int Width(std::string_view text) const {
        SIZE size{};
        if (!dc_.get() ||
            !::GetTextExtentPoint32A(dc_.get(), text.data(), static_cast<int>(text.size()), &size))
            return 0;
        return size.cx;
    }

private:
    win32::WindowDc dc_;
    win32::SelectedObject font_;
};

} // namespace

std::string FitPathText(HWND window, std::string_view text, int width) {
    const MeasuringContext context(window);
    return FitPathText(text, width,
                       [&context](std::string_view part) { return context.Width(part); });
}

} // namespace installer
