// The main window's side of the viewer: creating it, and what it asks of the work list
// and the preview.
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/viewer/viewer_window_win.h"

namespace pictoraft {

void TForm1::CreateViewer() {
    ViewerHost host;
    host.isListed = [this](const std::wstring& fileName) {
        return WorkList().FindExact(fileName) >= 0;
    };
    host.workListClick = [this] { ListBox1Click(); };
    host.metadataMode = [this] { return Metadata(); };
    host.previewPicture = [this] {
        Bitmap picture(preview_.width(), preview_.height());
        preview_.CopyPixels(picture.data(), picture.stride());
        return picture;
    };
    // Owned by the application window, like the main window: it minimises with the
    // program and is not hidden behind the main window.
    viewer_ = std::make_unique<TForm2>(instance_, application_.handle(), std::move(host));
}

} // namespace pictoraft
