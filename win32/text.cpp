#include "win32/text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace win32 {

namespace {

int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long to convert");
    return static_cast<int>(size);
}

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int length = CheckedLength(text.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    const int length = CheckedLength(text.size());
    const int needed =
        ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), needed, nullptr,
                          nullptr);
    return narrow;
}

} // namespace

std::wstring WideFromUtf8(std::string_view text) {
    return ToWide(CP_UTF8, text);
}
std::string Utf8FromWide(std::wstring_view text) {
    return FromWide(CP_UTF8, text);
}
std::wstring WideFromAnsi(std::string_view text) {
    return ToWide(CP_ACP, text);
}
std::string AnsiFromWide(std::wstring_view text) {
    return FromWide(CP_ACP, text);
}

} // namespace win32
