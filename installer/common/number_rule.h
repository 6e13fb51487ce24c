// The one way the installer turns text into a number: script keys, list fields,
// system flags and data-file fields all read alike.
#pragma once

#include <cstdint>
#include <string_view>

namespace installer {

// Leading spaces and tabs, an optional sign, then "$"+hex, "%"+binary or decimal
// digits; reading stops at the first character that does not fit, no digits give 0.
// The value wraps like a signed 32-bit integer.
std::int32_t ReadNumber(std::string_view text);

} // namespace installer
