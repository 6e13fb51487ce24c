#include "installer/common/task_line.h"

#include "installer/common/number_rule.h"

#include <array>

namespace installer {

TaskFields::TaskFields(std::string_view command) {
    std::size_t start = 0;
    while (true) {
        const auto end = command.find(kTaskFieldSeparator, start);
        fields_.emplace_back(command.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

const std::string& TaskFields::operator[](int n) const {
    static const std::string empty;
    if (n < 1 || n > static_cast<int>(fields_.size())) return empty;
    return fields_[static_cast<std::size_t>(n - 1)];
}

int TaskFields::Number(int n) const {
    return ReadNumber((*this)[n]);
}

std::string JoinTaskFields(std::initializer_list<std::string_view> fields) {
    std::string line;
    bool first = true;
    for (const auto field : fields) {
        if (!first) line += kTaskFieldSeparator;
        line += field;
        first = false;
    }
    return line;
}

bool SystemFlagsAllow(std::string_view flags, int versionCode) {
    static constexpr std::array<int, 6> kCodes = {20, 30, 40, 50, 60, 70};
    std::size_t index = 0;
    while (index < kCodes.size() && kCodes[index] != versionCode)
        ++index;
    if (index == kCodes.size()) return true;

    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const auto comma = flags.find(',', start);
        if (comma == std::string_view::npos) return false; // the flag is missing: 0
        start = comma + 1;
    }
    const auto end = flags.find(',', start);
    return ReadNumber(flags.substr(start, end == std::string_view::npos ? end : end - start)) != 0;
}

} // namespace installer
