// The work list's size as the status bar and the e-mail warning say it.
#pragma once

#include <cstdint>
#include <string>

namespace pictoraft {

// The limit a mail server commonly puts on one message's attachments, in MB.
constexpr int kDefaultMailLimitMb = 20;

// "0 KB", "12 KB", "4.2 MB", "1.1 GB": KB rounded up (as file browsers show them), MB
// and GB to one decimal; 1 KB = 1024 bytes.
std::wstring SizeInWords(std::uint64_t bytes);

// Whether pictures of `bytes` exceed a limit of `limitMb` MB; a limit of 0 or below
// never warns.
bool OverMailLimit(std::uint64_t bytes, int limitMb);

} // namespace pictoraft
