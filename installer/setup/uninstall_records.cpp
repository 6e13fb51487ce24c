#include "installer/setup/uninstall_records.h"

#include "installer/common/run_log.h"

#include <iterator>
#include <mutex>
#include <utility>

namespace installer {
namespace {

// Only one thread appends at a time, but the rollback may read from another: a
// lock costs nothing next to the file work each record stands for.
struct RecordList {
    std::mutex lock;
    long long counter = 0;
    std::vector<UninstallRecord> records;
};

RecordList& List() {
    static RecordList list;
    return list;
}

// A record as the log shows it: its fields apart, its system flags after a space.
std::string Readable(const std::string& line) {
    std::string text;
    for (char c : line)
        text += c == '\x01'   ? std::string(" | ")
                : c == '\x02' ? std::string(" ")
                              : std::string(1, c);
    return text;
}

std::string NextNumber(RecordList& list) {
    return std::to_string(++list.counter);
}

} // namespace

std::string TakeRecordNumber() {
    auto& list = List();
    const std::lock_guard guard(list.lock);
    return NextNumber(list);
}

void AddUninstallRecord(std::string line) {
    auto& list = List();
    const std::lock_guard guard(list.lock);
    list.records.push_back({NextNumber(list), std::move(line)});
    LogRunLine("Uninstall record " + list.records.back().sequence + ": " +
               Readable(list.records.back().line));
}

void RetractUninstallRecord(const std::string& line) {
    auto& list = List();
    const std::lock_guard guard(list.lock);
    for (auto record = list.records.rbegin(); record != list.records.rend(); ++record) {
        if (record->line != line) continue;
        LogRunLine("Uninstall record " + record->sequence + " taken back: " + Readable(line));
        const auto erased = list.records.erase(std::next(record).base());
        for (auto later = erased; later != list.records.end(); ++later)
            later->sequence = std::to_string(std::stoll(later->sequence) - 1);
        --list.counter;
        return;
    }
}

std::vector<UninstallRecord> UninstallRecords() {
    auto& list = List();
    const std::lock_guard guard(list.lock);
    return list.records;
}

void ResetUninstallRecords() {
    auto& list = List();
    const std::lock_guard guard(list.lock);
    list.counter = 0;
    list.records.clear();
}

} // namespace installer
