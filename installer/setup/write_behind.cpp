#include "installer/setup/write_behind.h"

#include "installer/common/text_rules.h"

#include <system_error>
#include <utility>

namespace installer {

namespace {

// Writes the member out. Its bytes are let go once written, and kept for a second
// try when the write failed.
int WriteAndRelease(InflatedMember& member) {
    const int result = WriteInflatedMember(member);
    if (result == ArchiveOk) std::vector<char>().swap(member.data);
    return result;
}

} // namespace

WriteBehind::WriteBehind(int threads, std::size_t maxHeldBytes) : maxHeldBytes_(maxHeldBytes) {
    try {
        for (int i = 0; i < threads; ++i)
            writers_.emplace_back([this] { WriterLoop(); });
    } catch (const std::system_error&) {
        // Fewer writers, or none: Submit then writes itself.
    }
}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard guard(lock_);
        ending_ = true;
    }
    work_.notify_all();
    for (std::thread& writer : writers_)
        writer.join();
}

void WriteBehind::Submit(InflatedMember member) {
    if (writers_.empty()) {
        Entry entry;
        entry.loweredTarget = LowerTrimmed(member.target);
        entry.written.result = WriteAndRelease(member);
        entry.written.member = std::move(member);
        entry.done = true;
        const std::lock_guard guard(lock_);
        entries_.push_back(std::move(entry));
        ++started_;
        return;
    }
    const std::size_t size = member.data.size();
    std::unique_lock guard(lock_);
    // One member larger than the limit still goes, alone.
    progress_.wait(guard, [&] { return heldBytes_ == 0 || heldBytes_ + size <= maxHeldBytes_; });
    heldBytes_ += size;
    Entry entry;
    entry.loweredTarget = LowerTrimmed(member.target);
    entry.written.member = std::move(member);
    entries_.push_back(std::move(entry));
    guard.unlock();
    work_.notify_one();
}

std::optional<WriteBehind::Written> WriteBehind::TakeOldest(bool wait) {
    std::unique_lock guard(lock_);
    if (entries_.empty()) return std::nullopt;
    if (wait)
        progress_.wait(guard, [this] { return entries_.front().done; });
    else if (!entries_.front().done)
        return std::nullopt;
    Written written = std::move(entries_.front().written);
    entries_.pop_front();
    --started_;
    return written;
}

bool WriteBehind::Holds(const std::string& target) const {
    const std::string lowered = LowerTrimmed(target);
    const std::lock_guard guard(lock_);
    for (const Entry& entry : entries_)
        if (entry.loweredTarget == lowered) return true;
    return false;
}

void WriteBehind::WriterLoop() {
    std::unique_lock guard(lock_);
    for (;;) {
        work_.wait(guard, [this] { return started_ < entries_.size() || ending_; });
        if (started_ == entries_.size()) return; // ending, and nothing left to write
        // Entries stay where they are until taken, and a started one is never
        // taken before it is done, so the reference holds without the lock.
        Entry& entry = entries_[started_++];
        guard.unlock();
        InflatedMember& member = entry.written.member;
        const std::size_t size = member.data.size();
        const int result = WriteAndRelease(member);
        guard.lock();
        entry.written.result = result;
        entry.done = true;
        heldBytes_ -= size;
        progress_.notify_all();
    }
}

} // namespace installer
