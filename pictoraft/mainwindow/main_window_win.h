// The main window (TForm1): the source list, the work list, the preview, the resize
// choices and the commands on them. Its controls are one table
// (main_window_layout_win.cpp); its commands are one binding table dispatched by the
// window procedure. Each group of commands lives in a file of its own.
#pragma once

#include "pictoraft/batch/resize_thread_win.h"
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/ftp_group_win.h"
#include "pictoraft/mainwindow/version_info_win.h"
#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/title_font.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/picture_box.h"
#include "win32/ui_task.h"
#include "win32/window.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace pictoraft {

class TForm2;

class TForm1 : public win32::Window {
public:
    static constexpr int kClientWidth = 690;
    static constexpr int kClientHeight = 498;

    // Creates the window, hidden. Throws on failure.
    TForm1(HINSTANCE instance, TApplication& application);
    ~TForm1() override;

    void Show(int showCommand);
    // Keys the window handles before the dialog manager sees them: Enter and Delete in
    // the work list, Enter in the file-name box, the work-list menu's shortcuts.
    bool PreTranslateMessage(const MSG& msg);

    // Command handlers, named after control and event.
    void Button1Click();
    void clBox1Click();
    void Sel1Click();
    void clBox1DblClick();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button19Click();
    void Button14Click();
    void ListBox1Click();
    void ListBox1DblClick();
    void Image2DblClick();
    void sizesClick();
    void SpinEdit1Change();
    void FiltersChange();
    void SharpBoxClick();
    void Removeimages1Click();
    void Deletefiles1Click();
    void Rotateright1Click();
    void Rotateleft1Click();
    void Addtitle1Click();
    void Resize1Click();
    void JvNetscapeSplitter1Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void CreateLayout();
    // The viewer window (TForm2), created hidden once the main window exists.
    void CreateViewer();
    void LoadSettings();
    void SaveSettings();
    void ShowWorkListMenu(POINT screenPoint);
    bool MenuItemEnabled(int id) const;
    void ShowHint(HWND control);
    void ShowHintText(const std::wstring& hint);
    void CreateFtpGroup();
    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawWorkListEntry(const DRAWITEMSTRUCT& item);
    void PictureStateChanged(const std::filesystem::path& destination, PictureState state);
    void LayOutSidePanel();
    void CreateHoldingFolderGroup(HWND sidePanel);

    // The shared model.
    win32::Control Item(int id) const { return win32::Control(handle(), id); }
    win32::ListBoxControl SourceList() const;
    win32::ListBoxControl WorkList() const;
    std::wstring SourceFolder() const;
    win32::Control SidePanelItem(int id) const;
    std::wstring HoldingFolder() const; // as typed: a prefix that should end with "\"
    void RefreshImageCount();
    void RefreshSelectedCount();
    int SelectedSizeItem() const;
    void SetSelectedSizeItem(int item);
    int FreeSize() const;
    void SetFreeSize(int value);
    int MaxThreads() const;
    void SetMaxThreads(int value);
    // Copies one source entry to the work folder through a worker; false when the
    // window began closing.
    bool CopyToWorkList(const std::wstring& entry);
    void UpdateActivity(int count);

    // The preview.
    void LoadPreview(const std::filesystem::path& path);
    void SetPreview(const Bitmap& picture);
    void ShowDefaultPicture();
    void ClearPreview();

    HINSTANCE instance_;
    TApplication& application_;
    TVersionInfo versionInfo_; // read as the window is built
    win32::Font font_;
    win32::Font boldFont_;
    std::wstring workFolder_; // ends with "\"
    int targetSize_ = 0;
    TitleFont titleFont_;
    std::shared_ptr<ResizeChoices> choices_ = std::make_shared<ResizeChoices>();
    win32::UiTaskQueue uiTasks_;
    std::unique_ptr<WorkerList> workers_;
    // Names (lower case) of work-list pictures whose last worker failed.
    std::set<std::wstring> failedPictures_;
    int commandDepth_ = 0; // handlers running, including those inside a pumping wait
    bool closing_ = false;

    win32::PictureBox preview_;
    win32::PictureBox logo_;
    Bitmap defaultPicture_;
    bool previewChangeAttached_ = false;

    std::unique_ptr<TFtpGroup> ftpGroup_;

    bool sidePanelOpen_ = false;
    int sidePanelWidth_ = 305;

    std::unique_ptr<TForm2> viewer_;
};

} // namespace pictoraft
