// The main window's side of the FTP group: where it sits and what it is given.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/viewer/viewer_window_win.h"

namespace pictoraft {

namespace id = control_ids;

void TForm1::CreateFtpGroup() {
    TFtpGroup::Host host;
    host.workFolder = [this] { return workFolder_; };
    host.workList = [this] {
        const win32::ListBoxControl list = WorkList();
        std::vector<std::wstring> entries;
        for (int i = 0; i < list.Count(); ++i)
            entries.push_back(list.Item(i));
        return entries;
    };
    // On the FTP thread: only the shared choice is read, as workers read it.
    host.decodePicture = [choices = choices_](std::vector<std::uint8_t> bytes) {
        JpegPicture picture = JpegPicture::FromBytes(std::move(bytes));
        Bitmap bitmap;
        picture.CopyToBitmap(bitmap, choices->autoOrient);
        return bitmap;
    };
    host.showPicture = [this](const Bitmap& picture) {
        previewLoader_->Cancel();
        SetPreview(picture);
        // A server picture has no listed file for "Replace original" to write.
        if (viewer_) viewer_->ForgetViewerPath();
    };
    host.commandStarted = [this] { closer_.Begin(); };
    host.commandEnded = [this] { closer_.End(); };
    const HWND panel = Item(id::Panel2).handle();
    ftpGroup_ = std::make_unique<TFtpGroup>(instance_, panel, ::GetDlgItem(panel, id::GroupBox3),
                                            font_.get(), uiTasks_.Tasks(), std::move(host));
}

} // namespace pictoraft
