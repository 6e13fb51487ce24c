// Fetching the update file: the system's URL download, with the answer's HTTP status
// checked, since the download call reports success for an error page too.
#pragma once

#include <string>

namespace pictoraft {

// Where the update file is kept: a folder of the user's own (local application data,
// else the temporary folder), never the program's folder, which a normal user cannot
// write under the program-files folder.
std::wstring LocalUpdateFile();

// Downloads `url` into `file`, replacing an earlier copy. False for any failure: no
// network, an unknown server, an HTTP status other than 2xx (the error page is then
// not kept), a file that cannot be written. Blocks the calling thread; call it on a
// thread of its own (it initialises COM there).
bool DownloadUpdateFile(const std::wstring& url, const std::wstring& file);

} // namespace pictoraft
