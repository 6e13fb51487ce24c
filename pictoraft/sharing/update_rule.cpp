#include "pictoraft/sharing/update_rule.h"

#include "pictoraft/common/settings_number.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace pictoraft {

namespace {

std::string Narrow(const std::wstring& text) {
    // The error text is UTF-8; the release number is plain ASCII when it is valid.
    std::string narrow;
    for (wchar_t c : text)
        narrow += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return narrow;
}

int DecimalInteger(const std::wstring& text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    bool valid = at < text.size();
    std::int64_t value = 0;
    for (; valid && at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9' || value > std::numeric_limits<int>::max()) {
            valid = false;
            break;
        }
        value = value * 10 + (text[at] - L'0');
    }
    if (negative) value = -value;
    if (!valid || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw std::invalid_argument("'" + Narrow(text) + "' is not a valid integer value");
    return static_cast<int>(value);
}

} // namespace

std::wstring UpdateMessage(const std::wstring& ownNumber, const std::wstring& newest,
                           const std::wstring& downloadFrom) {
    const int newestNumber = ParseSettingsInteger(newest, 0);
    if (DecimalInteger(ownNumber) < newestNumber)
        return L"pictoraft has been updated.  Download from:\r\n" + downloadFrom;
    return L"You appear to have the latest version";
}

} // namespace pictoraft
