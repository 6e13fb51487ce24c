#include "installer/setup/fit_path_text_win.h"

#include "installer/setup/fit_path_text.h"

namespace installer {
namespace {

// The window's device context with the font selected, restored and released at the end.
class MeasuringContext {
public:
    explicit MeasuringContext(HWND window) : window_(window), dc_(::GetDC(window)) {
        HFONT font =
            window ? reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)) : nullptr;
        if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        if (dc_) previous_ = ::SelectObject(dc_, font);
    }
    ~MeasuringContext() {
        if (!dc_) return;
        ::SelectObject(dc_, previous_);
        ::ReleaseDC(window_, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;

    int Width(std::string_view text) const {
        SIZE size{};
        if (!dc_ ||
            !::GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size))
            return 0;
        return size.cx;
    }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace

std::string FitPathText(HWND window, std::string_view text, int width) {
    const MeasuringContext context(window);
    return FitPathText(text, width,
                       [&context](std::string_view part) { return context.Width(part); });
}

} // namespace installer
