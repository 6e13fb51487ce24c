// The program's title, shared by every window of pictoraft: the task bar text and the
// caption of its plain message boxes.
#pragma once

namespace pictoraft {

inline constexpr wchar_t kApplicationTitle[] = L"pictoraft";

} // namespace pictoraft
