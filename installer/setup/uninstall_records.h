// The uninstall record list: everything the installation run creates, in creation
// order, for the uninstall data file and the rollback. One process-wide list and
// one record counter, which the data file's keys also take their numbers from.
#pragma once

#include <string>
#include <vector>

namespace installer {

struct UninstallRecord {
    std::string sequence; // the counter's decimal text when the record was added
    std::string line;     // command word, then each field preceded by 0x01
};

// Increments the counter and returns its decimal text: the first number is "1".
std::string TakeRecordNumber();

void AddUninstallRecord(std::string line);

// Takes back the latest record equal to line, with its number, as if it had never
// been added: for a file recorded before its writing, which then failed.
void RetractUninstallRecord(const std::string& line);
// A copy of the list as it is now, in order.
std::vector<UninstallRecord> UninstallRecords();

// An empty list and a counter at 0, as at process start.
void ResetUninstallRecords();

} // namespace installer
