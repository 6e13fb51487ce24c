// The side panel's "Use FTP server" group: server profiles, connect and disconnect,
// upload of the work list, the server list with download, delete and preview. Its
// controls sit on a panel window of their own inside the group box, which receives
// their commands. Every command runs on the window's thread; network waits keep the
// window's messages flowing, so "Disconnect" works during a transfer. While one FTP
// command runs, the others (except disconnecting) are not started.
#pragma once

#include "pictoraft/ftp/ftp_client.h"
#include "pictoraft/ftp/winsock_network_win.h"
#include "pictoraft/mainwindow/ftp_profiles_win.h"
#include "win32/controls.h"
#include "win32/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pictoraft {

class TFtpGroup : public win32::Window {
public:
    // What the group needs from the main window.
    struct Host {
        std::function<std::wstring()> workFolder; // ends with "\"
        std::function<std::vector<std::wstring>()> workList;
        // Shows a picture retrieved from the server in the preview.
        std::function<void(std::vector<std::uint8_t> jpegBytes)> showPicture;
    };

    // Creates the panel inside `groupBox` (a child of `parent`) with the group's controls.
    TFtpGroup(HINSTANCE instance, HWND parent, HWND groupBox, HFONT font, Host host);

    // Start: the profile box's list from the file, and the first profile selected.
    void LoadProfiles();
    // Close: QUIT when a connection is open.
    void DisconnectIfConnected();
    // A command is running (its network waits let other messages through).
    bool Busy() const { return busy_ > 0; }
    // Ends the running command's network wait; the connection is dropped.
    void AbortTransfer();
    // The hint of one of the group's controls, or null when `window` is none of them.
    const wchar_t* HintOf(HWND window) const;

    // Command handlers, named after control and event.
    void ComboBox1Change();
    void Button16Click();
    void Button18Click();
    void Button15Click();
    void Button17Click();
    void ListBox2DblClick();
    void Deletefiles2Click();
    void Holdingfolder1Click();
    void Newfolder1Click();
    void Disconnect1Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class BusyScope;

    void ReloadProfiles();
    void SelectProfile(const std::wstring& id);
    void Disconnect();
    void DownloadFiles(int tag);
    void RetrieveToFile(const std::string& name, const std::wstring& path);
    void RefillServerList();
    void ShowPlainMessage(const std::string& text) const;
    void ShowServerListMenu(POINT screenPoint);

    win32::Control Item(int id) const { return win32::Control(handle(), id); }
    win32::ListBoxControl ServerList() const;
    win32::ComboBoxControl ProfileBox() const;

    Host host_;
    FtpProfileFile profiles_;
    ftp::WinsockNetwork network_;
    ftp::FtpClient client_;
    int busy_ = 0;
    bool aborted_ = false;
};

} // namespace pictoraft
