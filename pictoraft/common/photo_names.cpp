#include "pictoraft/common/photo_names.h"

#include <array>
#include <string_view>

namespace pictoraft {

namespace {

// The extension with its dot, in lower case (ASCII: every extension compared is ASCII).
std::wstring LowerExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return extension;
}

constexpr std::array<std::wstring_view, 8> kPhotoExtensions = {
    L".jpg", L".jpeg", L".jpe", L".jfif", L".heic", L".heif", L".png", L".webp"};

} // namespace

bool IsPhotoFileName(const std::wstring& name) {
    const std::wstring extension = LowerExtension(name);
    for (const std::wstring_view known : kPhotoExtensions)
        if (extension == known) return true;
    return false;
}

std::wstring WorkListName(const std::wstring& sourceName) {
    if (LowerExtension(sourceName) == L".jpg") return sourceName;
    const std::size_t dot = sourceName.rfind(L'.');
    return (dot == std::wstring::npos ? sourceName : sourceName.substr(0, dot)) + L".jpg";
}

} // namespace pictoraft
