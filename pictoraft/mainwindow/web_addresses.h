// The program's addresses on the web, set by the build (PICTORAFT_WEB_ADDRESS and
// PICTORAFT_UPDATE_URL in CMake).
#pragma once

namespace pictoraft {

// The page the program can be obtained from, named in every e-mail it prepares.
inline constexpr wchar_t kProductWebAddress[] = PICTORAFT_WEB_ADDRESS;
// The update file on the update server, unless the settings file's UpdateURL names
// another.
inline constexpr wchar_t kDefaultUpdateUrl[] = PICTORAFT_UPDATE_URL;

} // namespace pictoraft
