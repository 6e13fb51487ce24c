// A request to stop long picture work, set by another thread: decoding checks it
// between rows (and between the scans of a progressive stream) and raises
// PictureStopped, so a program that closes ends its workers within a few rows instead
// of waiting for their large photos.
#pragma once

#include <atomic>
#include <stdexcept>

namespace pictoraft {

// The work was abandoned on request: nothing about the picture is wrong.
class PictureStopped : public std::runtime_error {
public:
    PictureStopped() : std::runtime_error("The picture's work was stopped") {}
};

class StopSignal {
public:
    // Never asks to stop.
    StopSignal() = default;
    // Asks to stop once `flag` is true; the flag must outlive the work.
    explicit StopSignal(const std::atomic<bool>& flag) : flag_(&flag) {}

    bool requested() const { return flag_ != nullptr && flag_->load(std::memory_order_relaxed); }
    void ThrowIfRequested() const {
        if (requested()) throw PictureStopped();
    }

private:
    const std::atomic<bool>* flag_ = nullptr;
};

} // namespace pictoraft
