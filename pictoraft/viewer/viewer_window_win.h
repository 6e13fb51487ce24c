// The viewer and cropper window (TForm2): shows one work-list picture fitted to its
// client area, anchored top-left, and crops, stretches, sharpens and rotates it in
// memory until "Replace original" writes it over the listed file. Created hidden with
// the main window; shown not modal and always on top.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/viewer/viewer_geometry.h"
#include "win32/picture_box.h"
#include "win32/window.h"

#include <functional>
#include <optional>
#include <string>

namespace pictoraft {

// What the viewer asks of the main window.
struct ViewerHost {
    // Whether the work list holds an entry equal to `fileName` (no folder), compared
    // without regard to case.
    std::function<bool(const std::wstring& fileName)> isListed;
    // The main window's work-list click: reloads its preview from the focused entry.
    std::function<void()> workListClick;
    // A copy of the picture the main window's preview shows.
    std::function<Bitmap()> previewPicture;
    // The photo details a replaced original keeps (the main window's choice).
    std::function<MetadataMode()> metadataMode;
};

class TForm2 : public win32::Window {
public:
    static constexpr int kClientWidth = 366;
    static constexpr int kClientHeight = 291;

    // Creates the window, hidden, owned by `owner`. Throws on failure.
    TForm2(HINSTANCE instance, HWND owner, ViewerHost host);
    ~TForm2() override;

    // Opening a work-list picture: the viewer path becomes `path`, the picture is the
    // file decoded (stood upright by its Exif orientation when autoOrient is set), and
    // the window shows. A file that can't be read raises its error; the viewer then
    // keeps what it had.
    void Open(const std::wstring& path, bool autoOrient);
    const std::wstring& viewerPath() const { return viewerPath_; }
    // The picture shown elsewhere is no longer a listed file: "Replace original" then
    // has nothing to write.
    void ForgetViewerPath() { viewerPath_.clear(); }

    // Handlers, named after control and event.
    void Image1MouseDown(POINT point, bool control);
    void Image1MouseMove(POINT point);
    void Image1MouseUp(bool control);
    void Image1DblClick();
    void Resize1Click();
    void Sharpen1Click();
    void Rotateright1Click();
    void Rotateleft1Click();
    void Replace1Click();
    void Reload1Click();
    void Fullsize1Click();
    void Close1Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormKeyDown(WPARAM key);
    void FormResize();
    void FormClose();
    void Paint();
    void ShowContextMenu(POINT screenPoint);

    // The picture and how it shows.
    void SetPicture(Bitmap picture);
    // Makes the copy drawn for this displayed size, once per size and picture.
    void UpdateShown(Extent displayed);
    Extent ClientExtent() const;
    Extent Displayed() const;
    // Draws the rubber band between the start and the current point by inverting the
    // pixels under it: a second drawing erases it.
    void DrawRubberBand(HDC dc) const;
    void DrawRubberBand() const;
    void EndDrag();
    // The rectangle dragged, in the displayed picture's coordinates.
    Corners DraggedOnPicture() const;

    // "Show full size": the picture drawn one to one in a window kept inside the work
    // area, scrolled with the scroll bars, the arrow and page keys and the wheel.
    POINT ScrollOffset() const;
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void OnScroll(int bar, WORD request);
    void OnWheel(int delta, bool horizontal);
    bool ScrollKey(WPARAM key);

    ViewerHost host_;
    std::wstring viewerPath_;
    // The opened file's details and whether its pixels were stood upright: what a
    // replaced original keeps of them is the host's choice.
    SourceMetadata viewerMetadata_;
    bool viewerUpright_ = true;
    Bitmap picture_;
    // The picture as drawn: a device-independent bitmap of the displayed size.
    win32::PictureBox shown_;
    std::optional<Extent> shownSize_;
    bool fullSize_ = false;
    POINT scroll_{}; // full size: the picture point at the client area's top-left
    bool dragging_ = false;
    POINT start_{};
    POINT current_{};
    Corners crop_{};
};

} // namespace pictoraft
