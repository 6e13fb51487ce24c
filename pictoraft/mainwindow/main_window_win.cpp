/*
 * Runs the main window from creation to close. The constructor sizes, centres and creates the
 * window. WM_CREATE then builds the controls, the worker list (whose callbacks report back into
 * the window), the work folder, the settings, the FTP profiles and the preview. Commands reach
 * their handlers through the kBindings table. PreTranslateMessage first claims hints, shortcuts
 * and Esc, before normal dispatch sees them. While a batch runs, the status bar follows a timer,
 * and the end of the batch is written at once. Closing happens in two steps: WM_CLOSE asks closer_
 * to stop all work, and only when it agrees are the settings saved and the window destroyed.
 */
#include "pictoraft/mainwindow/main_window_win.h"

#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/art_win.h"
#include "pictoraft/viewer/viewer_window_win.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/popup_menu.h"

#include <commctrl.h>
#include <shlobj.h>

#include <array>
#include <string>
#include <system_error>

namespace pictoraft {

// Hint text for a control id. PreTranslateMessage reads an empty string as "no hint of its own"
// when climbing from a child to its parents.
const wchar_t* HintOf(int controlId);

namespace {

namespace id = control_ids;

// Fixed single border, system menu and minimise box only: no maximising, no resizing.
// No WS_CLIPCHILDREN: group boxes leave their inside to the window's background.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Passed with kStyle both to FrameForDesignClient and to Create, so the computed frame fits the
// window actually made.
constexpr DWORD kExStyle = 0;
// Posted to count the source list's selection after a mouse button is released on it.
constexpr UINT kCountSelection = WM_APP + 1;

// A negative height asks for character height rather than cell height. MulDiv rounds, so at 144
// dpi the font is 8 * 144 / 72 = 16 pixels.
win32::Font CreateWindowFont(int weight) {
    // "MS Sans Serif" at 8 points: 11 pixels of character height at 96 dpi.
    return win32::Font(::CreateFontW(-::MulDiv(8, win32::DisplayDpi(), 72), 0, 0, 0, weight, FALSE,
                                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}

// WM_COMMAND is matched on control id and notification code. The seven size radio buttons share
// sizesClick. Menu commands arrive with code 0, which equals BN_CLICKED, so the menu entries bind
// with BN_CLICKED.
constexpr win32::CommandBinding<TForm1> kBindings[] = {
    {id::Button1, BN_CLICKED, &TForm1::Button1Click},
    {id::clBox1, LBN_SELCHANGE, &TForm1::clBox1Click},
    {id::clBox1, LBN_DBLCLK, &TForm1::clBox1DblClick},
    {id::Sel1, BN_CLICKED, &TForm1::Sel1Click},
    {id::Button2, BN_CLICKED, &TForm1::Button2Click},
    {id::Button3, BN_CLICKED, &TForm1::Button3Click},
    {id::Button4, BN_CLICKED, &TForm1::Button4Click},
    {id::Button5, BN_CLICKED, &TForm1::Button5Click},
    {id::Button6, BN_CLICKED, &TForm1::Button6Click},
    {id::Button7, BN_CLICKED, &TForm1::Button7Click},
    {id::Button8, BN_CLICKED, &TForm1::Button8Click},
    {id::Button9, BN_CLICKED, &TForm1::Button9Click},
    {id::Button10, BN_CLICKED, &TForm1::Button10Click},
    {id::Button11, BN_CLICKED, &TForm1::Button11Click},
    {id::Button12, BN_CLICKED, &TForm1::Button12Click},
    {id::Button13, BN_CLICKED, &TForm1::Button13Click},
    {id::Button19, BN_CLICKED, &TForm1::Button19Click},
    {id::Button14, BN_CLICKED, &TForm1::Button14Click},
    {id::ListBox1, LBN_SELCHANGE, &TForm1::ListBox1Click},
    {id::ListBox1, LBN_DBLCLK, &TForm1::ListBox1DblClick},
    {id::Image2, STN_DBLCLK, &TForm1::Image2DblClick},
    {id::sizesItem0, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem1, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem2, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem3, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem4, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem5, BN_CLICKED, &TForm1::sizesClick},
    {id::sizesItem6, BN_CLICKED, &TForm1::sizesClick},
    {id::SpinEdit1, EN_CHANGE, &TForm1::SpinEdit1Change},
    {id::Filters, CBN_SELCHANGE, &TForm1::FiltersChange},
    {id::Metadata, CBN_SELCHANGE, &TForm1::MetadataChange},
    {id::SharpBox, BN_CLICKED, &TForm1::SharpBoxClick},
    {id::JvNetscapeSplitter1, STN_CLICKED, &TForm1::JvNetscapeSplitter1Click},
    {id::Rotateright1, BN_CLICKED, &TForm1::Rotateright1Click},
    {id::Rotateleft1, BN_CLICKED, &TForm1::Rotateleft1Click},
    {id::Removeimages1, BN_CLICKED, &TForm1::Removeimages1Click},
    {id::Addtitle1, BN_CLICKED, &TForm1::Addtitle1Click},
    {id::Deletefiles1, BN_CLICKED, &TForm1::Deletefiles1Click},
    {id::Resize1, BN_CLICKED, &TForm1::Resize1Click},
};

// The shortcut text here is only a label; the keys themselves are matched through kShortcuts in
// PreTranslateMessage, so both tables must change together.
constexpr win32::MenuItemSpec kWorkListMenu[] = {
    {id::Rotateright1, L"Rotate right", L"Ctrl+R"},   {id::Rotateleft1, L"Rotate left", L"Ctrl+L"},
    {id::Removeimages1, L"Remove images", L"Ctrl+X"}, {id::Addtitle1, L"Add title", L"Ctrl+T"},
    {id::Deletefiles1, L"Delete files", L"Ctrl+Del"}, {id::Resize1, L"Re-size", L"Ctrl+S"},
};

// The menu's shortcuts: Ctrl with these keys while the work list has the focus.
struct Shortcut {
    // Virtual-key code compared with WM_KEYDOWN's wParam. Letter keys use the upper-case
    // character, which equals their virtual-key code.
    UINT key;
    // The control id sent as a WM_COMMAND when the shortcut fires.
    int command;
};
// Ctrl+Del is matched here before the plain Delete handling, so Delete with Ctrl deletes files and
// without it removes entries.
constexpr Shortcut kShortcuts[] = {
    {'R', id::Rotateright1}, {'L', id::Rotateleft1},        {'X', id::Removeimages1},
    {'T', id::Addtitle1},    {VK_DELETE, id::Deletefiles1}, {'S', id::Resize1},
};

// The current user's Documents folder, or an empty string when the shell call fails.
std::wstring PersonalFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

} // namespace

TForm1::TForm1(HINSTANCE instance, TApplication& application)
    : instance_(instance), application_(application), font_(CreateWindowFont(FW_NORMAL)),
      boldFont_(CreateWindowFont(FW_BOLD)) {
    // The window rectangle whose client area is kClientWidth x kClientHeight, centred.
    const SIZE frame = win32::FrameForDesignClient(kClientWidth, kClientHeight, kStyle, kExStyle);
    const int width = frame.cx;
    const int height = frame.cy;

    win32::WindowClass windowClass;
    windowClass.name = L"TForm1";
    windowClass.icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    // By Win32 convention, a system colour index plus one used as a class background paints that
    // system colour.
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    win32::WindowPlacement placement;
    placement.caption = L"Resize images for emailing";
    placement.style = kStyle;
    placement.exStyle = kExStyle;
    // Centred on the primary screen: for example, a 1920-pixel screen and a 706-pixel frame give x
    // = (1920 - 706) / 2 = 607.
    placement.x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    placement.y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    placement.width = width;
    placement.height = height;
    // The window is owned by the application window, which holds the task bar button (see
    // WM_SYSCOMMAND).
    placement.parent = application.handle();
    Create(instance, windowClass, placement);
    application.SetMainWindow(handle());
    // The viewer needs the main window's handle, so it comes only after Create and SetMainWindow.
    CreateViewer();
}

TForm1::~TForm1() {
    if (handle()) ::DestroyWindow(handle());
}

// UpdateWindow paints at once, so the window appears drawn before the message loop starts.
void TForm1::Show(int showCommand) {
    ::ShowWindow(handle(), showCommand);
    ::UpdateWindow(handle());
}

void TForm1::FormCreate() {
    // Must come first: the later steps and Item() look up controls that this creates.
    CreateLayout();
    closer_.Attach(handle());
    // 1. The worker list.
    WorkerEvents events;
    // The limit is read through the window rather than stored, so workers see MaxThreads() as it
    // stands whenever they ask.
    events.limit = [this] { return MaxThreads(); };
    events.activityChanged = [this](int count) { UpdateActivity(count); };
    events.pictureStateChanged = [this](const std::filesystem::path& destination,
                                        PictureState state) {
        PictureStateChanged(destination, state);
    };
    events.progressChanged = [this](const BatchProgress& progress) {
        BatchProgressChanged(progress);
    };
    // Begin and End pair up in closer_, which counts outstanding work; the window may go only once
    // every Begin has had its End.
    events.workerStarted = [this] { closer_.Begin(); };
    events.workerReported = [this] { closer_.End(); };
    // choices_ is shared with the workers, so the stopping flag set in CancelAllWork reaches each
    // one.
    workers_ = std::make_unique<WorkerList>(uiTasks_.Tasks(), choices_, std::move(events));
    previewLoader_ = std::make_unique<PreviewLoader>(uiTasks_.Tasks());
    // 2. The work folder, made with any missing parent.
    const std::wstring personal = PersonalFolder();
    // The trailing backslash lets file names be appended directly.
    workFolder_ = personal + L"\\pictoraft\\";
    // The error_code overload throws nothing, so start-up continues when the folder cannot be
    // made.
    std::error_code ignored;
    std::filesystem::create_directories(workFolder_, ignored);
    // 3. The settings.
    LoadSettings();
    AcceptDroppedFiles();
    // 4. The FTP server profiles.
    CreateFtpGroup();
    ftpGroup_->LoadProfiles();
    // 5. The default picture, 6. and only then the preview's change handler.
    defaultPicture_ = DrawDefaultPicture();
    const Bitmap logo = DrawLogo(font_.get());
    logo_.SetPixels(logo.width(), logo.height(), logo.data(), logo.stride());
    // "\r\n" splits the label into two lines.
    Item(id::Label4).SetText(L"FREEWARE\r\nVersion: " + versionInfo_.fileVersion);
    SetPreview(defaultPicture_);
    previewChangeAttached_ = true;
}

void TForm1::CancelAllWork() {
    // Set before StopAll, through the shared choices, so every worker holding them sees the stop.
    choices_->stopping = true;
    workers_->StopAll();
    previewLoader_->Cancel();
    updateDownload_.Cancel();
    if (ftpGroup_) ftpGroup_->CancelForClose();
}

void TForm1::FormClose() {
    // Every worker and the FTP command have reported: nothing more may arrive.
    uiTasks_.BeginShutdown();
    try {
        // Runs after BeginShutdown, so no worker callback can arrive while the settings are
        // written.
        SaveSettings();
    } catch (...) {
        // The error is shown; the window still closes.
        win32::ReportCurrentException(handle());
    }
    ftpGroup_->DisconnectIfConnected();
}

void TForm1::FormResize() {
    RECT client{};
    ::GetClientRect(handle(), &client);
    // Forwarding WM_SIZE makes the status bar fit itself to the new client width.
    win32::StatusBarControl status(handle(), id::StatusBar1);
    ::SendMessageW(status.handle(), WM_SIZE, 0, 0);
    // The values are right edges. If Scaled(n) is n and the client is 690 wide, the parts end at
    // 390, 490, 590 and 690.
    const int first = (client.right - client.left) - win32::Scaled(300);
    status.SetParts({first, first + win32::Scaled(100), first + win32::Scaled(200),
                     first + win32::Scaled(300)});
    RefreshSelectedCount();
    RefreshImageCount();
}

void TForm1::UpdateActivity(int count) {
    // Between two pictures the count is usually what it was: nothing to repaint.
    if (count == shownActivity_) return;
    // shownActivity_ starts at -1, so the first report always paints, even a count of 0.
    shownActivity_ = count;
    win32::ProgressBarControl bar(handle(), id::ProgressBar1);
    // Painted with the window's next paint, not at once: at every start and finish of a
    // worker a forced paint held the window's thread, and with it the next start.
    bar.SetPosition(count);
    Item(id::Label3).SetText(L"Active threads ( " + std::to_wstring(count) + L" )");
}

void TForm1::RefreshStatusSoon() {
    // At most one timer is pending: for example, forty pictures finishing within 250 ms cause a
    // single refresh.
    if (statusRefreshDue_) return;
    statusRefreshDue_ = ::SetTimer(handle(), kStatusRefreshTimer, kStatusRefreshMs, nullptr) != 0;
    // Without a timer the status bar is brought up to date at once.
    if (!statusRefreshDue_) StatusTimerElapsed();
}

void TForm1::StatusTimerElapsed() {
    ::KillTimer(handle(), kStatusRefreshTimer);
    statusRefreshDue_ = false;
    if (closer_.closing()) return;
    RefreshImageCount();
    const BatchProgress& progress = workers_->progress();
    // Only the running text is written here; the final text comes from BatchProgressChanged.
    if (progress.running)
        win32::StatusBarControl(handle(), id::StatusBar1)
            .SetPartText(0, L"Resizing: " + std::to_wstring(progress.finished) + L" of " +
                                std::to_wstring(progress.total) + L" done (Esc cancels)");
}

void TForm1::BatchProgressChanged(const BatchProgress& progress) {
    if (progress.running) {
        RefreshStatusSoon();
        return;
    }
    // Once closing, the status bar is left alone.
    if (closer_.closing()) return;
    // The end at once, with the size as it stands once every picture is written.
    std::wstring text = progress.cancelled > 0 ? L"Batch cancelled: " : L"Batch done: ";
    // For example, finished 10, cancelled 3, total 12 and failed 1 give "Batch cancelled: 7 of 12
    // pictures, 1 failed".
    text += std::to_wstring(progress.finished - progress.cancelled) + L" of " +
            std::to_wstring(progress.total) + L" pictures, " + std::to_wstring(progress.failed) +
            L" failed";
    RefreshImageCount();
    if (refreshWhenBatchEnds_) {
        // Cleared before ListBox1Click, so the refresh happens once per batch.
        refreshWhenBatchEnds_ = false;
        ListBox1Click();
    }
    win32::StatusBarControl(handle(), id::StatusBar1).SetPartText(0, text);
}

void TForm1::CancelBatch() {
    workers_->CancelQueued();
}

void TForm1::ShowHint(HWND control) {
    ShowHintText(HintOf(::GetDlgCtrlID(control)));
}

void TForm1::ShowHintText(const std::wstring& hint) {
    // While a batch runs, the first panel shows its progress; its last word stays
    // until the mouse reaches another control.
    if (workers_ && !workers_->Idle()) return;
    // Mouse moves arrive constantly, so the same hint is not written twice.
    if (hint == shownHint_) return;
    shownHint_ = hint;
    win32::StatusBarControl(handle(), id::StatusBar1).SetPartText(0, hint);
}

void TForm1::ShowWorkListMenu(POINT screenPoint) {
    // The callback is asked per item, so enabling follows the selection when the menu opens.
    win32::ShowPopupMenu(handle(), kWorkListMenu, screenPoint,
                         [this](int item) { return MenuItemEnabled(item); });
}

bool TForm1::MenuItemEnabled(int item) const {
    switch (item) {
    case id::Rotateright1:
    case id::Rotateleft1:
    case id::Addtitle1:
    case id::Resize1:
        // Rotate, title and re-size act on one picture, so they are enabled only for zero or one
        // selected entries. The shortcuts use the same test.
        return WorkList().SelectedIndices().size() < 2;
    default:
        return true;
    }
}

// Returns true when the message is consumed and must not be translated or dispatched.
bool TForm1::PreTranslateMessage(const MSG& msg) {
    if (msg.message == WM_MOUSEMOVE) {
        if (const wchar_t* hint = ftpGroup_ ? ftpGroup_->HintOf(msg.hwnd) : nullptr) {
            ShowHintText(hint);
            return false;
        }
        // The control under the mouse is the main window's child that holds the window
        // the message is for (a drop-down's parts, a number box's arrows), or a control
        // with a hint of its own on the side panel.
        HWND control = msg.hwnd;
        // For example, a drop-down's edit part is not a direct child and has no hint, so the loop
        // climbs to the drop-down itself. A null parent ends the loop.
        while (control && ::GetParent(control) != handle() && !*HintOf(::GetDlgCtrlID(control)))
            control = ::GetParent(control);
        if (control) ShowHint(control);
        return false;
    }
    if ((msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) &&
        msg.hwnd == SourceList().handle()) {
        // Counted once the list has taken the release and settled its selection.
        ::PostMessageW(handle(), kCountSelection, 0, 0);
        return false;
    }
    if (HandleDroppedFiles(msg) || HandleListKeys(msg)) return true;
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.wParam == VK_ESCAPE && workers_ && !workers_->Idle() &&
        (msg.hwnd == handle() || ::IsChild(handle(), msg.hwnd))) {
        CancelBatch();
        return true;
    }
    const HWND workList = WorkList().handle();
    if (msg.hwnd == workList) {
        // GetKeyState is negative while the key is down.
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        if (control) {
            for (const Shortcut& shortcut : kShortcuts)
                if (shortcut.key == msg.wParam) {
                    if (MenuItemEnabled(shortcut.command))
                        ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(shortcut.command, 0), 0);
                    // The key is swallowed even when the command is disabled, so the list never
                    // sees that Ctrl combination.
                    return true;
                }
        }
        // ItemIndex is -1 when no entry has the focus; Enter and Delete then do nothing here.
        if (WorkList().ItemIndex() < 0) return false;
        if (msg.wParam == VK_RETURN) {
            ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(id::ListBox1, LBN_DBLCLK),
                           reinterpret_cast<LPARAM>(workList));
            return true;
        }
        if (msg.wParam == VK_DELETE && !control) {
            ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(id::Removeimages1, 0), 0);
            return true;
        }
    }
    if (msg.hwnd == Item(id::Edit2).handle() && msg.wParam == VK_RETURN) {
        ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(id::Button8, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(id::Button8).handle()));
        return true;
    }
    return false;
}

void TForm1::DrawItem(const DRAWITEMSTRUCT& item) {
    const HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    RECT area = item.rcItem;
    switch (item.CtlID) {
    case id::Image1:
        preview_.Draw(item.hDC, area, face);
        break;
    case id::Image2:
        logo_.Draw(item.hDC, area, face);
        break;
    case id::ListBox1:
        DrawWorkListEntry(item);
        break;
    case id::Panel1:
        ::FillRect(item.hDC, &area, face);
        ::DrawEdge(item.hDC, &area, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        break;
    case id::JvNetscapeSplitter1: {
        ::FillRect(item.hDC, &area, face);
        ::DrawEdge(item.hDC, &area, EDGE_RAISED, BF_RECT);
        // The collapse button: a small arrow pointing where a click moves the panel.
        const int middle = (area.top + area.bottom) / 2;
        const int two = win32::Scaled(2);
        const int halfButton = win32::Scaled(40);
        // A strip 80 scaled pixels tall, centred vertically and inset 2 scaled pixels from each
        // side.
        RECT button{area.left + two, middle - halfButton, area.right - two, middle + halfButton};
        ::DrawEdge(item.hDC, &button, BDR_RAISEDINNER, BF_RECT);
        const int x = (area.left + area.right) / 2;
        const int half = win32::Scaled(3);
        for (int row = -half; row <= half; ++row) {
            // With half = 3, the rows from -3 to 3 have reach 0, 1, 2, 3, 2, 1, 0. Each row starts
            // at the tip when the panel is open (the arrow points left) and ends at it when the
            // panel is closed (the arrow points right).
            const int reach = half - (row < 0 ? -row : row);
            const int tip = sidePanelOpen_ ? x - 1 : x + 1;
            const int from = sidePanelOpen_ ? tip : tip - reach;
            // Row 0 while open covers x-1 to x+2; while closed it covers x-2 to x+1.
            RECT line{from, middle + row, from + reach + 1, middle + row + 1};
            ::FillRect(item.hDC, &line, ::GetSysColorBrush(COLOR_BTNTEXT));
        }
        break;
    }
    }
}

void TForm1::JvNetscapeSplitter1Click() {
    sidePanelOpen_ = !sidePanelOpen_;
    LayOutSidePanel();
}

void TForm1::LayOutSidePanel() {
    // Design pixels: the closed panel keeps one pixel at every scale.
    const int width = sidePanelOpen_ ? sidePanelWidth_ : 1;
    const int height = kClientHeight - 19;
    const RECT panel = win32::ScaledRect(0, 0, width, height);
    // Open at width 305 with an identity scale, the panel spans 0 to 305, and the 12-pixel
    // splitter starts at 305.
    const int panelRight = sidePanelOpen_ ? panel.right : 1;
    ::SetWindowPos(Item(id::Panel2).handle(), HWND_TOP, 0, 0, panelRight, panel.bottom,
                   SWP_NOACTIVATE);
    ::SetWindowPos(Item(id::JvNetscapeSplitter1).handle(), HWND_TOP, panelRight, 0,
                   win32::Scaled(12), panel.bottom, SWP_NOACTIVATE);
    ::InvalidateRect(handle(), nullptr, TRUE);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        FormCreate();
        return 0;
    case WM_COMMAND:
        // A closing window starts nothing new.
        if (closer_.closing()) return 0;
        // Unbound commands fall through to default handling.
        if (win32::DispatchCommand<TForm1>(*this, kBindings, wParam, lParam)) return 0;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // The size choice is drawn in grey text, as designed.
        const int controlId = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // This assumes the ids from id::sizes to id::sizesItem6 are consecutive; the group box and
        // its items must keep that order.
        if (controlId >= id::sizes && controlId <= id::sizesItem6) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, RGB(128, 128, 128));
            ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
            // The returned brush paints the control's background; SetBkColor covers the cells
            // behind the text.
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    }
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // TRUE tells the control that the owner drew the item.
        return TRUE;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == WorkList().handle()) {
            ShowWorkListMenu(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // Over the bare window, the hint is looked up for the window itself.
        ShowHint(handle());
        break;
    case kCountSelection:
        RefreshSelectedCount();
        return 0;
    case WM_TIMER:
        if (wParam == kStatusRefreshTimer) {
            StatusTimerElapsed();
            return 0;
        }
        break;
    case WM_SIZE:
        // A minimised window reports a 0 by 0 client, which would give a first status part of
        // -300.
        if (wParam != SIZE_MINIMIZED) FormResize();
        return 0;
    case WM_CLOSE:
        // The window goes once the last worker and the FTP command have reported.
        if (closer_.CloseRequested([this] { CancelAllWork(); })) {
            FormClose();
            ::DestroyWindow(handle());
        }
        return 0;
    case WM_SYSCOMMAND:
        // The task bar button belongs to the application window: minimise that one.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        break;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace pictoraft
