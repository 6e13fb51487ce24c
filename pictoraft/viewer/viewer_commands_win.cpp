// The viewer's menu commands. They change the picture in memory; only "Replace
// original" writes a file. A failing command raises its error, which the window shows
// in the program's standard error box, and the picture keeps its pixels.
#include "pictoraft/viewer/viewer_window_win.h"

#include "pictoraft/common/application_title.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/resize_bilinear.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/sharpen.h"

#include <utility>

namespace pictoraft {

void TForm2::Resize1Click() {
    win32::WaitCursor hourglass;
    const Extent client = ClientExtent();
    Bitmap stretched = picture_;
    ResizeBilinear(stretched, client.width, client.height);
    SetPicture(std::move(stretched));
}

void TForm2::Sharpen1Click() {
    win32::WaitCursor hourglass;
    Bitmap sharpened = picture_;
    SharpenBitmap(sharpened, 2.0f);
    SetPicture(std::move(sharpened));
}

void TForm2::Rotateright1Click() {
    win32::WaitCursor hourglass;
    Bitmap turned = picture_;
    RotateBitmapRight(turned);
    SetPicture(std::move(turned));
}

void TForm2::Rotateleft1Click() {
    win32::WaitCursor hourglass;
    Bitmap turned = picture_;
    RotateBitmapLeft(turned);
    SetPicture(std::move(turned));
}

void TForm2::Replace1Click() {
    if (viewerPath_.empty()) return;
    const std::size_t slash = viewerPath_.find_last_of(L"\\/");
    const std::wstring fileName =
        slash == std::wstring::npos ? viewerPath_ : viewerPath_.substr(slash + 1);
    if (!host_.isListed(fileName)) {
        ::MessageBoxW(handle(), L"File no longer listed - can't replace!", kApplicationTitle,
                      MB_OK);
        return;
    }
    {
        win32::WaitCursor hourglass;
        // A new picture has no progressive flag: the file is always written baseline.
        JpegPicture file;
        file.GivePixels(picture_);
        file.SetMetadata(viewerMetadata_, viewerUpright_);
        file.save(viewerPath_, host_.metadataMode ? host_.metadataMode() : MetadataMode::None);
    }
    host_.workListClick();
}

void TForm2::Reload1Click() {
    SetPicture(host_.previewPicture());
}

} // namespace pictoraft
