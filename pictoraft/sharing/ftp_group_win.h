// The side panel's "Use FTP server" group: server profiles, connect and disconnect,
// upload of the work list, the server list with download, delete and preview. Its
// controls sit on a panel window of their own inside the group box, which receives
// their commands. Every network command runs on the group's FTP thread, one at a
// time (one given while another runs follows it), and reports back through UI tasks:
// the window never waits for the network.
// "Disconnect" cancels the running command, whose sockets close within a network
// wait (at most a few tenths of a second).
// A server certificate the system does not trust stops the log-on with its facts; the
// user may trust that exact certificate for the profile, and is asked again when the
// server shows another.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/sharing/ftp_client.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/ftp_profiles_win.h"
#include "pictoraft/sharing/schannel_tls_win.h"
#include "pictoraft/sharing/winsock_network_win.h"
#include "win32/controls.h"
#include "win32/ui_task.h"
#include "win32/window.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pictoraft {

class TFtpGroup : public win32::Window {
public:
    // What the group needs from the main window.
    struct Host {
        std::function<std::wstring()> workFolder; // ends with "\"
        std::function<std::vector<std::wstring>()> workList;
        // Decodes a picture retrieved from the server; runs on the FTP thread.
        std::function<Bitmap(std::vector<std::uint8_t> jpegBytes)> decodePicture;
        // Shows it in the preview, on the window's thread.
        std::function<void(const Bitmap& picture)> showPicture;
        // A command began on the FTP thread, and one has reported its end.
        std::function<void()> commandStarted;
        std::function<void()> commandEnded;
    };

    // Creates the panel inside `groupBox` (a child of `parent`) with the group's controls.
    TFtpGroup(HINSTANCE instance, HWND parent, HWND groupBox, HFONT font, win32::UiTasks tasks,
              Host host);
    // Ends the FTP thread (after the command queued last, a QUIT at most).
    ~TFtpGroup() override;

    // Start: the profile box's list from the file, and the first profile selected.
    void LoadProfiles();
    // The window's close, first step: the running command is cancelled and no new one
    // starts. Its end still reports.
    void CancelForClose();
    // Close, last step: QUIT when a connection is open, without waiting for an answer.
    void DisconnectIfConnected();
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
    // The connection as the window knows it: the one place the buttons' caption and
    // enabling, the menu's greying and the commands' rules come from.
    enum class Link { Closed, LoggingOn, Open };
    // What a command does on the FTP thread; it reports through tasks_.
    using Job = std::function<void()>;

    void ReloadProfiles();
    void SelectProfile(const std::wstring& id);
    void Disconnect();
    void DownloadFiles(int tag);
    void ShowServerListMenu(POINT screenPoint);
    void ShowLink();
    bool CanStartCommand() const;
    // Queues `job` for the FTP thread; its end is reported to CommandEnded.
    void RunCommand(Job job);
    void CommandEnded(std::uint64_t epoch, bool dropped);
    void EndCommands(int count);
    // Drops the queued commands and cancels the running one; returns how many were
    // dropped (the running one still reports).
    int CancelCommands();
    void ThreadMain();

    // On the FTP thread.
    void RetrieveToFile(const std::string& name, const std::wstring& path);
    void ListFolder(std::uint64_t epoch);
    void ShowMessageAndWait(const std::string& text) const;
    // Shows the refused certificate and asks whether to trust it; a yes keeps its
    // fingerprint for the profile (in the file when the profile is saved there).
    bool AskToTrust(const ftp::FtpCertificateError& error);
    // An error that a command of the window would have let reach its error box.
    void ReportToWindow(std::uint64_t epoch, std::exception_ptr error) const;
    // Runs `update` on the window's thread unless the connection it belongs to has
    // gone meanwhile.
    void PostForConnection(std::uint64_t epoch, std::function<void()> update) const;
    // The progress bar's position, and its range when `total` is given.
    void ShowProgress(std::uint64_t epoch, int position, int total = -1) const;

    win32::Control Item(int id) const { return win32::Control(handle(), id); }
    win32::ListBoxControl ServerList() const;
    win32::ComboBoxControl ProfileBox() const;

    Host host_;
    win32::UiTasks tasks_;
    FtpProfileFile profiles_;

    // The window's side.
    Link link_ = Link::Closed;
    int commands_ = 0; // queued or running, not yet reported
    std::optional<win32::WaitCursor> hourglass_;
    bool closing_ = false;
    // Counts connections: a report for an earlier one is dropped.
    std::uint64_t epoch_ = 0;
    // The selected profile's trusted certificate fingerprint.
    std::wstring trustedCertificate_;

    // Shared with the FTP thread.
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;

    // The FTP thread's own.
    ftp::WinsockNetwork network_;
    ftp::SchannelTls tls_;
    ftp::FtpClient client_;
    std::thread thread_;
};

} // namespace pictoraft
