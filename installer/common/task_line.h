// Task lines: the command fields (separated by byte 0x01) and the six system flags
// that decide on which releases a task runs. Shared by the installer's tasks and
// the uninstaller's undo commands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

inline constexpr char kTaskFieldSeparator = '\x01';
inline constexpr char kTaskFlagsSeparator = '\x02';

// The fields of a command; field 1 is the command word.
class TaskFields {
public:
    explicit TaskFields(std::string_view command);
    // Field n counted from 1; the empty text for a field the command does not have.
    const std::string& operator[](int n) const;
    // The field read by the number rule (an empty field reads as 0).
    int Number(int n) const;

private:
    std::vector<std::string> fields_;
};

// A record or command line: the word and its fields, each preceded by 0x01.
std::string JoinTaskFields(std::initializer_list<std::string_view> fields);

// Flags for NT 4.0, 98, Me, 2000, XP and Vista, in that order; a missing number
// reads as 0. On codes 20, 30, 40, 50, 60 and 70 the matching flag decides; every
// other release runs the task whatever the flags say.
bool SystemFlagsAllow(std::string_view flags, int versionCode);

} // namespace installer
