#include "win32/control_table.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/window.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

enum ControlId {
    kCopy = 101,
    kLoud,
    kNames,
    kFilters,
    kTitle,
    kCaption,
    kProgress,
    kStatus,
    kCount,
    kCountArrows
};

constexpr std::array kTable{
    win32::ControlSpec{win32::ControlKind::Button, kCopy, 10, 10, 75, 25, L"Copy"},
    win32::ControlSpec{win32::ControlKind::CheckBox, kLoud, 10, 40, 120, 17, L"Sharpen"},
    win32::ControlSpec{win32::ControlKind::ListBox, kNames, 10, 60, 150, 100, L"", 0,
                       LBS_EXTENDEDSEL},
    win32::ControlSpec{win32::ControlKind::ComboBox, kFilters, 170, 10, 100, 200},
    win32::ControlSpec{win32::ControlKind::Edit, kTitle, 170, 40, 100, 21, L"", 0, 0, 0, 1},
    win32::ControlSpec{win32::ControlKind::Label, kCaption, 170, 70, 100, 13, nullptr, 7},
    win32::ControlSpec{win32::ControlKind::Edit, kCount, 170, 90, 50, 21, L"4"},
    win32::ControlSpec{win32::ControlKind::UpDown, kCountArrows, 0, 0, 0, 0},
    win32::ControlSpec{win32::ControlKind::ProgressBar, kProgress, 10, 170, 260, 16},
    win32::ControlSpec{win32::ControlKind::StatusBar, kStatus, 0, 0, 0, 0},
};

class TableWindow : public win32::Window {
public:
    TableWindow()
        : font_(::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                              L"Tahoma")) {
        win32::WindowClass windowClass;
        windowClass.name = L"TableWindow";
        win32::WindowPlacement placement;
        placement.caption = L"Table";
        placement.x = placement.y = 0;
        placement.width = 320;
        placement.height = 280;
        Create(::GetModuleHandleW(nullptr), windowClass, placement);
    }
    ~TableWindow() override {
        if (handle()) ::DestroyWindow(handle());
    }
    HFONT boldFont() const { return font_.get(); }

    int copyClicks = 0;
    int filterChanges = 0;

    void CopyClick() { ++copyClicks; }
    void FiltersChange() { ++filterChanges; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        static constexpr win32::CommandBinding<TableWindow> kBindings[] = {
            {kCopy, BN_CLICKED, &TableWindow::CopyClick},
            {kFilters, CBN_SELCHANGE, &TableWindow::FiltersChange},
        };
        if (message == WM_CREATE) {
            const HFONT fonts[] = {nullptr, font_.get()};
            win32::ControlResources resources{
                fonts, [](int number) { return L"text " + std::to_wstring(number); }};
            win32::CreateControls(handle(), kTable, resources);
            return 0;
        }
        if (message == WM_COMMAND &&
            win32::DispatchCommand<TableWindow>(*this, kBindings, wParam, lParam))
            return 0;
        return DefaultHandling(message, wParam, lParam);
    }

private:
    win32::Font font_;
};

RECT ClientRectOf(HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(ControlTable, CreatesEachControlWhereTheTableSays) {
    TableWindow window;
    struct Expected {
        int id;
        const wchar_t* className;
        RECT rect;
        const wchar_t* text;
    };
    const Expected expected[] = {
        {kCopy, L"Button", {10, 10, 85, 35}, L"Copy"},
        {kLoud, L"Button", {10, 40, 130, 57}, L"Sharpen"},
        {kNames, L"ListBox", {10, 60, 160, 160}, L""},
        {kTitle, L"Edit", {170, 40, 270, 61}, L""},
        {kCaption, L"Static", {170, 70, 270, 83}, L"text 7"},
        {kProgress, L"msctls_progress32", {10, 170, 270, 186}, L""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        HWND control = ::GetDlgItem(window.handle(), e.id);
        ASSERT_TRUE(control);
        wchar_t className[64] = {};
        ::GetClassNameW(control, className, 64);
        EXPECT_EQ(::lstrcmpiW(className, e.className), 0) << className;
        const RECT rect = ClientRectOf(control);
        EXPECT_EQ(rect.left, e.rect.left);
        EXPECT_EQ(rect.top, e.rect.top);
        EXPECT_EQ(rect.right, e.rect.right);
        EXPECT_EQ(rect.bottom, e.rect.bottom);
        EXPECT_EQ(win32::Control(control).Text(), e.text);
    }
    EXPECT_EQ(
        reinterpret_cast<HFONT>(::SendDlgItemMessageW(window.handle(), kTitle, WM_GETFONT, 0, 0)),
        window.boldFont());
    EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(window.handle(), kNames), GWL_STYLE) &
                LBS_EXTENDEDSEL);
    // The arrows attach to the edit before them and drive its number.
    win32::UpDownControl arrows(window.handle(), kCountArrows);
    arrows.SetRange(1, 8);
    EXPECT_EQ(arrows.Position(), 4);
    arrows.SetPosition(6);
    EXPECT_EQ(win32::Control(window.handle(), kCount).Text(), L"6");
}

TEST(ControlTable, CommandsReachTheirBoundHandlersOnly) {
    TableWindow window;
    HWND copy = ::GetDlgItem(window.handle(), kCopy);
    ::SendMessageW(copy, BM_CLICK, 0, 0);
    EXPECT_EQ(window.copyClicks, 1);
    // A menu item or accelerator with the same ID counts as a click.
    ::SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(kCopy, 0), 0);
    EXPECT_EQ(window.copyClicks, 2);

    HWND filters = ::GetDlgItem(window.handle(), kFilters);
    ::SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(kFilters, CBN_DROPDOWN),
                   reinterpret_cast<LPARAM>(filters));
    EXPECT_EQ(window.filterChanges, 0);
    ::SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(kFilters, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(filters));
    EXPECT_EQ(window.filterChanges, 1);
}

TEST(Controls, AccessorsReadBackWhatTheySet) {
    TableWindow window;
    win32::ListBoxControl names(window.handle(), kNames);
    names.Add(L"a.jpg");
    names.Add(L"b\u00E9.jpg");
    names.Add(L"\u65E5.jpg");
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Item(2), L"\u65E5.jpg");
    names.SetSelected(0, true);
    names.SetSelected(2, true);
    EXPECT_EQ(names.SelectedIndices(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(names.Selected(1));
    names.Delete(0);
    EXPECT_EQ(names.Item(0), L"b\u00E9.jpg");
    names.Clear();
    EXPECT_EQ(names.Count(), 0);
    EXPECT_EQ(names.ItemIndex(), -1);

    win32::ComboBoxControl filters(window.handle(), kFilters);
    for (const wchar_t* name : {L"None", L"Box", L"Lanczos3"})
        filters.Add(name);
    EXPECT_EQ(filters.Selection(), -1);
    filters.Select(2);
    EXPECT_EQ(filters.Selection(), 2);
    EXPECT_EQ(filters.Item(2), L"Lanczos3");

    win32::CheckBoxControl sharpen(window.handle(), kLoud);
    EXPECT_FALSE(sharpen.Checked());
    sharpen.SetChecked(true);
    EXPECT_TRUE(sharpen.Checked());

    win32::ProgressBarControl progress(window.handle(), kProgress);
    progress.SetRange(0, 10);
    progress.SetPosition(7);
    EXPECT_EQ(progress.Position(), 7);

    win32::StatusBarControl status(window.handle(), kStatus);
    status.SetParts({200, -1});
    status.SetPartText(1, L"12 pictures");
    EXPECT_EQ(status.PartText(1), L"12 pictures");
}

} // namespace
