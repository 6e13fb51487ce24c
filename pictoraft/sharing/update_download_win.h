// Fetching the update file: the system's URL download, with the answer's HTTP status
// checked, since the download call reports success for an error page too.
#pragma once

#include "win32/ui_task.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace pictoraft {

// Where the update file is kept: a folder of the user's own (local application data,
// else the temporary folder), never the program's folder, which a normal user cannot
// write under the program-files folder.
std::wstring LocalUpdateFile();

// Downloads `url` into `file`, replacing an earlier copy. False for any failure: no
// network, an unknown server, an HTTP status other than 2xx (the error page is then
// not kept), a file that cannot be written, or `cancelled` set meanwhile. Blocks the
// calling thread; call it on a thread of its own (it initialises COM there).
bool DownloadUpdateFile(const std::wstring& url, const std::wstring& file,
                        const std::atomic<bool>* cancelled = nullptr);

// The update file's download on a thread of its own, one at a time; the window hears
// of its end through a UI task. Cancelling never waits: the thread is told to give up
// and left to end by itself, touching nothing of the window, so a trickling server
// cannot hold up the program's close.
class UpdateDownload {
public:
    UpdateDownload() = default;
    ~UpdateDownload() { Cancel(); }
    UpdateDownload(const UpdateDownload&) = delete;
    UpdateDownload& operator=(const UpdateDownload&) = delete;

    bool Running() const { return cancelled_ != nullptr; }
    // `done` runs on the window's thread with the outcome, unless cancelled first.
    void Start(const std::wstring& url, const std::wstring& file, win32::UiTasks tasks,
               std::function<void(bool downloaded)> done);
    void Cancel();

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

} // namespace pictoraft
