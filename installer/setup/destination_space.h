// The free space that counts for an install folder: that of the drive (or mounted
// volume) the folder will be on, asked through its nearest existing parent, since
// the folder itself usually does not exist yet.
#pragma once

#include <cstdint>
#include <string>

namespace installer {

// Free bytes for the caller there; -1 when no part of the path exists or the query
// fails.
std::int64_t FreeSpaceForFolder(const std::string& folder);

} // namespace installer
