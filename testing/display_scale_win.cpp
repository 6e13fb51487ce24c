#include "testing/display_scale.h"

#include "testing/ui_automation.h"
#include "win32/gdi.h"
#include "win32/text.h"

#include <map>

namespace testing_ui {

namespace {

void WriteLogPixels(int dpi) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                          KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = static_cast<DWORD>(dpi);
    ::RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    ::RegCloseKey(key);
}

// This process reads other windows in their own pixels only when it is DPI-aware
// itself (otherwise a system may scale what it reads to 96 dpi).
void BecomeDpiAware() {
    using Function = BOOL(WINAPI*)();
    if (const auto aware = reinterpret_cast<Function>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware"))))
        aware();
}

int ScaledEdge(LONG value, int dpi) {
    return ::MulDiv(static_cast<int>(value), dpi, 96);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
    auto& found = *reinterpret_cast<std::vector<HWND>*>(data);
    found.push_back(child);
    return TRUE;
}

std::wstring PathOf(HWND control, HWND top) {
    std::wstring path;
    for (HWND at = control; at && at != top; at = ::GetParent(at))
        path = std::to_wstring(::GetDlgCtrlID(at)) + (path.empty() ? L"" : L"/" + path);
    return path;
}

std::string Describe(const ControlPlace& place) {
    return win32::Utf8FromWide(place.path + L" " + place.className + L" \"" + place.text + L"\"");
}

bool Exempt(const std::wstring& className, bool width,
            std::initializer_list<SizeExemption> exemptions) {
    for (const SizeExemption& exemption : exemptions)
        if (::lstrcmpiW(exemption.className.c_str(), className.c_str()) == 0 &&
            (width ? exemption.width : exemption.height))
            return true;
    return false;
}

std::wstring WithoutMnemonics(const std::wstring& text) {
    std::wstring plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

DisplayDpiSetting::DisplayDpiSetting(int dpi) : dpi_(dpi) {
    BecomeDpiAware();
    WriteLogPixels(dpi);
}

DisplayDpiSetting::~DisplayDpiSetting() {
    WriteLogPixels(96);
}

std::vector<ControlPlace> ControlPlaces(HWND window) {
    std::vector<HWND> children;
    ::EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    std::vector<ControlPlace> places;
    for (HWND child : children) {
        if (::lstrcmpiW(ClassName(::GetParent(child)).c_str(), L"ComboBox") == 0) continue;
        ControlPlace place;
        place.path = PathOf(child, window);
        place.className = ClassName(child);
        place.text = ReadText(child);
        place.rect = RectIn(child, window);
        place.style = ::GetWindowLongW(child, GWL_STYLE);
        place.visible = ::IsWindowVisible(child) != FALSE;
        places.push_back(std::move(place));
    }
    return places;
}

std::vector<std::string> CompareScaled(const std::vector<ControlPlace>& at96,
                                       const std::vector<ControlPlace>& scaled, int dpi,
                                       std::initializer_list<SizeExemption> exemptions) {
    std::vector<std::string> differences;
    std::map<std::wstring, const ControlPlace*> byPath;
    for (const ControlPlace& place : scaled)
        byPath[place.path + L"#" + place.className] = &place;
    for (const ControlPlace& design : at96) {
        const auto found = byPath.find(design.path + L"#" + design.className);
        if (found == byPath.end()) {
            differences.push_back(Describe(design) + ": missing");
            continue;
        }
        const RECT& expected = design.rect;
        const RECT& actual = found->second->rect;
        const auto check = [&](const char* what, LONG want, LONG got) {
            const int scaledWant = ScaledEdge(want, dpi);
            if (got < scaledWant - 1 || got > scaledWant + 1)
                differences.push_back(Describe(design) + ": " + what + " " + std::to_string(got) +
                                      ", expected " + std::to_string(scaledWant) + " (" +
                                      std::to_string(want) + " at 96 dpi)");
        };
        check("left", expected.left, actual.left);
        bool topExempt = false;
        for (const SizeExemption& exemption : exemptions)
            if (::lstrcmpiW(exemption.className.c_str(), design.className.c_str()) == 0)
                topExempt = topExempt || exemption.top;
        if (!topExempt) check("top", expected.top, actual.top);
        if (!Exempt(design.className, true, exemptions))
            check("right", expected.right, actual.right);
        if (!Exempt(design.className, false, exemptions))
            check("bottom", expected.bottom, actual.bottom);
    }
    return differences;
}

std::vector<std::string> CutTexts(HWND window, int dpi, const FontDescription& normal,
                                  std::initializer_list<ControlFont> others) {
    win32::MemoryDc dc(::CreateCompatibleDC(nullptr));
    const auto makeFont = [&](const FontDescription& font) {
        const int height =
            font.points > 0 ? -::MulDiv(font.points, dpi, 72) : -::MulDiv(font.pixelsAt96, dpi, 96);
        return win32::Font(::CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face));
    };
    const int checkBox = ::MulDiv(13, dpi, 96) + ::MulDiv(4, dpi, 96);
    std::vector<std::string> cut;
    std::vector<HWND> children;
    ::EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        if (!::IsWindowVisible(child)) continue;
        const std::wstring className = ClassName(child);
        const std::wstring text = ReadText(child);
        if (text.empty()) continue;
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        bool wraps = false, prefix = true;
        int available = 0;
        RECT client{};
        ::GetClientRect(child, &client);
        if (::lstrcmpiW(className.c_str(), L"Static") == 0) {
            const LONG kind = style & SS_TYPEMASK;
            if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT &&
                kind != SS_LEFTNOWORDWRAP)
                continue;
            wraps = kind != SS_LEFTNOWORDWRAP;
            prefix = (style & SS_NOPREFIX) == 0;
            available = client.right;
        } else if (::lstrcmpiW(className.c_str(), L"Button") == 0) {
            const LONG kind = style & BS_TYPEMASK;
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)
                available = client.right - 2 * ::GetSystemMetrics(SM_CXEDGE);
            else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                     kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE)
                available = client.right - checkBox;
            else if (kind == BS_GROUPBOX)
                available = client.right - ::MulDiv(10, dpi, 96);
            else
                continue;
            wraps = (style & BS_MULTILINE) != 0;
        } else {
            continue;
        }
        FontDescription description = normal;
        for (const ControlFont& other : others)
            if (other.id == ::GetDlgCtrlID(child)) description = other.font;
        const win32::Font font = makeFont(description);
        win32::SelectedObject selected(dc.get(), font.get());
        RECT measured{0, 0, available, 0};
        const UINT flags = DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE) |
                           (prefix ? 0u : static_cast<UINT>(DT_NOPREFIX));
        ::DrawTextW(dc.get(), text.c_str(), -1, &measured, flags);
        const bool groupBox =
            (style & BS_TYPEMASK) == BS_GROUPBOX && ::lstrcmpiW(className.c_str(), L"Button") == 0;
        const bool tooWide = measured.right > available;
        const bool tooHigh = !groupBox && measured.bottom > client.bottom;
        if (tooWide || tooHigh)
            cut.push_back(win32::Utf8FromWide(PathOf(child, window) + L" \"" +
                                              (prefix ? WithoutMnemonics(text) : text) + L"\"") +
                          ": needs " + std::to_string(measured.right) + " x " +
                          std::to_string(measured.bottom) + ", has " + std::to_string(available) +
                          " x " + std::to_string(client.bottom));
    }
    return cut;
}

} // namespace testing_ui
