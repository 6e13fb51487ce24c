// The total size of the work list's files, for the status bar and the e-mail warning.
// Sizes are kept per file, so a batch that refreshes the figure after each of its n
// pictures looks each file up once instead of n times.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pictoraft {

class WorkListSize {
public:
    // The sum over the entries' files in `folder` (which ends with "\"); a missing file
    // counts 0. Files not known yet are looked up.
    std::uint64_t Total(const std::wstring& folder, const std::vector<std::wstring>& entries);
    // The entry's file was written: look it up again next time.
    void Forget(const std::wstring& entry);
    // Files may have changed anywhere in the folder.
    void ForgetAll() { known_.clear(); }

private:
    std::map<std::wstring, std::uint64_t> known_; // by lower-case name
};

} // namespace pictoraft
