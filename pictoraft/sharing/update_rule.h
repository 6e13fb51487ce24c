// What the update check tells the user, from the program's own release number and the
// update file's values.
#pragma once

#include <string>

namespace pictoraft {

// `ownNumber` is the version resource's release number and must be a decimal integer:
// anything else throws std::invalid_argument naming the text. `newest` is the update
// file's number (0 when missing or not a number), `downloadFrom` the update file's
// download hint.
std::wstring UpdateMessage(const std::wstring& ownNumber, const std::wstring& newest,
                           const std::wstring& downloadFrom);

} // namespace pictoraft
