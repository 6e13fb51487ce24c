// The preview's decoding, off the window's thread: a 12-MP photo takes over a second
// to decode, during which the window would not answer. One thread below normal
// priority decodes the latest request; a newer request supersedes an older one (a
// request not yet started is replaced, the result of one already running is dropped).
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "win32/ui_task.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace pictoraft {

class PreviewLoader {
public:
    using Decode = std::function<Bitmap()>; // runs on the loader's thread
    using Shown = std::function<void(const Bitmap&)>;
    using Failed = std::function<void(std::exception_ptr)>;

    explicit PreviewLoader(win32::UiTasks tasks);
    // Drops what is queued and waits for a decode under way.
    ~PreviewLoader();
    PreviewLoader(const PreviewLoader&) = delete;
    PreviewLoader& operator=(const PreviewLoader&) = delete;

    // `shown` or `failed` runs on the window's thread, unless a newer Load or a
    // Cancel came first.
    void Load(Decode decode, Shown shown, Failed failed);
    void Cancel();

private:
    struct Request {
        std::uint64_t generation = 0;
        Decode decode;
        Shown shown;
        Failed failed;
    };

    void Run();
    void Deliver(std::uint64_t generation, const std::function<void()>& report) const;

    win32::UiTasks tasks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> pending_;
    // Read on the window's thread when a result arrives; only that thread writes it.
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace pictoraft
