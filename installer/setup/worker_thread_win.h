// A worker thread of the installation run, with a handle the window thread can wait
// for while it pumps its messages.
#pragma once

#include "win32/handle.h"

#include <functional>

namespace installer {

class WorkerThread {
public:
    // Starts `body` at once; throws std::runtime_error when no thread can be made.
    explicit WorkerThread(std::function<void()> body);
    // Waits for the thread: a worker must not outlive what it refers to.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    HANDLE handle() const { return thread_.get(); }
    bool Ended() const;

private:
    static DWORD WINAPI Main(void* self);
    std::function<void()> body_;
    win32::Handle thread_;
};

} // namespace installer
