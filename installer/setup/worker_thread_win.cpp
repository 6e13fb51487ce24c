#include "installer/setup/worker_thread_win.h"

#include <stdexcept>

namespace installer {

WorkerThread::WorkerThread(std::function<void()> body) : body_(std::move(body)) {
    thread_.reset(::CreateThread(nullptr, 0, Main, this, 0, nullptr));
    if (!thread_) throw std::runtime_error("Cannot start a worker thread");
}

WorkerThread::~WorkerThread() {
    if (thread_) ::WaitForSingleObject(thread_.get(), INFINITE);
}

bool WorkerThread::Ended() const {
    return !thread_ || ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0;
}

DWORD WINAPI WorkerThread::Main(void* self) {
    try {
        static_cast<WorkerThread*>(self)->body_();
    } catch (...) {
        // Only a refused window task gets here: the program is ending and the
        // worker has nobody left to report to.
    }
    return 0;
}

} // namespace installer
