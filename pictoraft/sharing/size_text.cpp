#include "pictoraft/sharing/size_text.h"

namespace pictoraft {

namespace {

constexpr std::uint64_t kKb = 1024;
constexpr std::uint64_t kMb = kKb * 1024;
constexpr std::uint64_t kGb = kMb * 1024;

// Tenths of `unit`, rounded to the nearest, as "x.y".
std::wstring Tenths(std::uint64_t bytes, std::uint64_t unit) {
    const std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

} // namespace

std::wstring SizeInWords(std::uint64_t bytes) {
    // Never "1024 KB" or "1024.0 MB": such a figure is shown in the next unit.
    if (bytes <= 1023 * kKb) return std::to_wstring((bytes + kKb - 1) / kKb) + L" KB";
    if (bytes * 10 + kMb / 2 < 10 * 1024 * kMb) return Tenths(bytes, kMb) + L" MB";
    return Tenths(bytes, kGb) + L" GB";
}

bool OverMailLimit(std::uint64_t bytes, int limitMb) {
    return limitMb > 0 && bytes > static_cast<std::uint64_t>(limitMb) * kMb;
}

} // namespace pictoraft
