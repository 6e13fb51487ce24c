// The wizard window: every page built at once, one page shown at a time.
#pragma once

#include "installer/setup/container_window_win.h"
#include "installer/setup/installation_run_win.h"
#include "installer/setup/wizard_rules.h"
#include "win32/gdi.h"
#include "win32/window.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace installer {

class Wizard : public win32::Window {
public:
    Wizard(std::array<win32::BitmapHandle, 7> headers, ShortcutCounts counts);
    ~Wizard() override;

    // Creates the window (hidden) and all pages; false when it cannot be opened, and
    // openFailure() then says why.
    bool Open(HWND owner);
    const std::string& openFailure() const { return openFailure_; }

    // Any control of the window or its pages by ID.
    HWND Item(int id) const;
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text) const;

    void ShowPage(int page);
    // Shows the window and runs its events until the close box is pressed; the exit
    // code the run has earned so far (the user quit before installing: cancelled).
    int Run();
    // The installation page alone, the other pages' values as they are set: shown
    // with `visible`, otherwise nothing shows. The run's exit code; a needed restart
    // is started unless the command line forbids it.
    int RunUnattended(bool visible);

    // The two space labels for a free-space figure of the destination's drive.
    void SetSpaceLabels(std::int64_t freeSpace) const;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreatePages();
    void CreateRichBoxes();
    PageFlags Flags() const;
    void ShowReview();
    LRESULT ControlColour(HDC dc, HWND control);
    void OnSetCursor(HWND over);
    void OnLinkNotification(const NMHDR& header);

    // Command handlers.
    InstallationResult Install();
    void DestinationChanged();

    void NextClick();
    void PreviousClick();
    void CancelClick();
    void FinishClick();
    void BrowseClick();
    void LicenseAgreeClick();
    void FolderListClick();
    void NoGroupClick();
    void WebsiteLinkClick();

    std::array<win32::BitmapHandle, 7> headers_;
    ShortcutCounts counts_;
    std::array<ContainerWindow, kPageCount> pages_;
    std::array<ContainerWindow, 3> frames_;
    std::map<int, HWND> items_;
    win32::Font underlinedFont_;
    bool linkHovered_ = false;
    int currentPage_ = 0;
    bool closed_ = false;
    // While the installation runs, Cancel is the run's to ask about.
    bool installing_ = false;
    bool cancelPressed_ = false;
    int exitCode_;
    std::string openFailure_;
    win32::BitmapHandle wizardPicture_;
};

} // namespace installer
