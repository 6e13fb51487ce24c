// What Windows accepts as the name of one file inside a folder. Shared by every place
// that turns a name from outside (an archive member, a server's listing, a name the
// user types) into a file: a name it refuses could open a device, reach another folder
// or be stored under another name than the one checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace installer {

// Why `name` cannot be a plain file name, or nothing when it can. Refused: an empty
// name, "." and "..", a control character (0x00-0x1F and DEL), a path separator, a
// colon (drive or stream), any of < > " | ? *, a final dot or space (the system drops
// them, so another file would be written), and a device name. Inner dots are fine.
// Bytes from 0x80 up are left alone, so the rule holds for UTF-8 and 8-bit text alike.
std::optional<std::string> FileNameProblem(std::string_view name);

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 (and the console's CONIN$, CONOUT$) in
// any letter case, with any extension, with spaces before the dot: names the system
// opens as devices. The superscript digits 1, 2 and 3 count as digits, written in
// Windows-1252 or UTF-8.
bool IsReservedDeviceName(std::string_view name);

} // namespace installer
