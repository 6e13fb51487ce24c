// Program-wide facts of pictoraft's user interface.
#pragma once

namespace pictoraft {

// The application title: task bar text and the caption of plain message boxes.
inline constexpr wchar_t kApplicationTitle[] = L"pictoraft";

} // namespace pictoraft
