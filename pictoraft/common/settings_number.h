// How the settings file reads a number.
#pragma once

#include <string>

namespace pictoraft {

// A decimal integer with an optional sign, or a hexadecimal one after "0x"; anything
// else, or a number outside the int range, gives `fallback`.
int ParseSettingsInteger(const std::wstring& text, int fallback);

// The same, brought into [minimum, maximum]: the range the value's control allows.
int ParseSettingsInteger(const std::wstring& text, int fallback, int minimum, int maximum);

} // namespace pictoraft
