// Rules for the names a server's listing returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictoraft::ftp {

// True when the extension (the text from the last ".") is ".jpg" in any letter case.
bool HasJpgExtension(std::string_view name);

// The ".jpg" names of a listing, in the server's order.
std::vector<std::string> JpgNames(const std::vector<std::string>& names);

// True when a listed name can be used on disk as a plain file name inside a chosen
// folder, by the file-name rule the installer uses too: no path separator, drive,
// "..", device name, control character or final dot or space. Anything else could
// write outside the folder, into a device, or under another name.
bool IsPlainFileName(std::string_view name);

} // namespace pictoraft::ftp
