// The uninstaller's control IDs, shared with its end-to-end tests.
#pragma once

namespace installer::uninst_control_id {

// The progress window.
inline constexpr int kProgressText = 101;
inline constexpr int kProgressPicture = 102;
inline constexpr int kProgressBar = 103;
inline constexpr int kProgressCancel = 104;

} // namespace installer::uninst_control_id
