// The main window (TForm1): the source list, the work list, the preview, the resize
// choices and the commands on them. Its controls are one table
// (main_window_layout_win.cpp); its commands are one binding table dispatched by the
// window procedure. Each group of commands lives in a file of its own.
#pragma once

#include "pictoraft/batch/resize_thread_win.h"
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/preview_loader_win.h"
#include "pictoraft/mainwindow/version_info_win.h"
#include "pictoraft/mainwindow/work_list_size_win.h"
#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/title_font.h"
#include "pictoraft/sharing/ftp_group_win.h"
#include "pictoraft/sharing/size_text.h"
#include "pictoraft/sharing/update_download_win.h"
#include "win32/close_when_idle.h"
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
#include <vector>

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
    // the work list, Enter in the file-name box, the work-list menu's shortcuts, Esc
    // while a batch runs.
    bool PreTranslateMessage(const MSG& msg);

    // Copies picture files into the work folder through the workers, as ">" does: each
    // is queued, and its name joins the work list when its worker starts.
    void CopyFilesToWorkList(const std::vector<std::filesystem::path>& paths);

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
    void MetadataChange();
    // The details choice as the settings file numbers it (0..2), and as a mode.
    void SetMetadataChoice(int number);
    MetadataMode Metadata() const;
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
    // Ctrl+A in either list, Enter in the source folder box.
    bool HandleListKeys(const MSG& msg);
    // Files and folders dropped on the lists (WM_DROPFILES).
    void AcceptDroppedFiles();
    bool HandleDroppedFiles(const MSG& msg);
    // Shows the folder's pictures in the source list; a message when it is no folder.
    void ListSourceFolder(std::wstring folder);

    // The shared model.
    win32::Control Item(int id) const { return win32::Control(handle(), id); }
    win32::ListBoxControl SourceList() const;
    win32::ListBoxControl WorkList() const;
    std::wstring SourceFolder() const;
    win32::Control SidePanelItem(int id) const;
    std::wstring HoldingFolder() const; // as typed: a prefix that should end with "\"
    // The work list's figures in the status bar: the count and the files' total size.
    void RefreshImageCount();
    // The same for a batch's every picture: the count at once, the size (which reads
    // every entry) with the status timer and when the batch ends, so that a long list
    // costs the window's thread no more per picture than a short one.
    void RefreshImageCountDuringBatch();
    // The status bar's batch progress and size follow a timer while a batch runs:
    // drawing them for every picture's start and finish cost the window's thread
    // more than the rest of its work for the picture under Wine.
    void RefreshStatusSoon();
    void StatusTimerElapsed();
    void RefreshSelectedCount();
    std::uint64_t WorkListBytes();
    int SelectedSizeItem() const;
    void SetSelectedSizeItem(int item);
    int FreeSize() const;
    void SetFreeSize(int value);
    int MaxThreads() const;
    void SetMaxThreads(int value);
    // Queues one picture file for copying into the work folder through a worker.
    void CopyToWorkList(const std::filesystem::path& source);
    void UpdateActivity(int count);
    // The batch's "n of m" in the status bar, and what happens when it ends.
    void BatchProgressChanged(const BatchProgress& progress);
    // Esc: the queued pictures are dropped; the running workers finish theirs.
    void CancelBatch();
    // The window's close, first request: every piece of work is told to stop.
    void CancelAllWork();

    // The preview, decoded on the preview thread and shown when ready; a newer
    // request supersedes an older one. A failure reaches the standard error box
    // unless `reportErrors` is false.
    void LoadPreview(const std::filesystem::path& path, bool reportErrors = true);
    // The work-list click's work.
    void ShowWorkListEntry(bool reportErrors);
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
    // The window goes once every worker and the FTP command have reported.
    win32::CloseWhenIdle closer_;
    std::unique_ptr<WorkerList> workers_;
    // "Re-size" shows the focused entry again once the batch has ended.
    bool refreshWhenBatchEnds_ = false;
    bool statusRefreshDue_ = false; // the status bar waits for its timer
    int shownActivity_ = -1;        // the worker count the activity display shows
    static constexpr UINT_PTR kStatusRefreshTimer = 1;
    static constexpr UINT kStatusRefreshMs = 250;
    std::wstring shownHint_; // the hint the status bar showed last
    // Names (lower case) of work-list pictures whose last worker failed.
    std::set<std::wstring> failedPictures_;
    WorkListSize workListSize_;
    // Above this many MB "SEND to email client" asks first; 0 never asks.
    int mailLimitMb_ = kDefaultMailLimitMb;
    std::unique_ptr<PreviewLoader> previewLoader_;
    UpdateDownload updateDownload_;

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
