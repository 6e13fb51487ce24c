// Writes inflated members on worker threads while extraction reads the next ones.
// Creating a file is the slow part of a small member (under Wine each new name
// costs a scan of its folder), and two files can be created at once.
#pragma once

#include "installer/setup/archive.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace installer {

class WriteBehind {
public:
    struct Written {
        InflatedMember member;      // its data is kept only when the write failed
        int result = ArchiveFailed; // ArchiveOk or ArchiveCannotCreate
    };

    // threads writers; Submit waits while maxHeldBytes of data are not yet written.
    WriteBehind(int threads, std::size_t maxHeldBytes);
    // Finishes every submitted write.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    void Submit(InflatedMember member);
    // The oldest submitted member not yet taken, once it is written; with wait it
    // waits for that. Empty when nothing is left, or (without wait) when the
    // oldest is still being written. Members come back in submission order.
    std::optional<Written> TakeOldest(bool wait);
    // Whether a member not yet taken writes to target (letter case ignored):
    // two writers must never hold the same file.
    bool Holds(const std::string& target) const;

private:
    struct Entry {
        Written written;
        std::string loweredTarget;
        bool done = false;
    };
    void WriterLoop();

    mutable std::mutex lock_;
    std::condition_variable work_;     // writers: an entry to start, or the end
    std::condition_variable progress_; // the extraction: an entry done, or room
    std::deque<Entry> entries_;        // submitted and not yet taken, oldest first
    std::size_t started_ = 0;          // entries_[0, started_) are taken by writers
    std::size_t heldBytes_ = 0;
    const std::size_t maxHeldBytes_;
    bool ending_ = false;
    std::vector<std::thread> writers_;
};

} // namespace installer
