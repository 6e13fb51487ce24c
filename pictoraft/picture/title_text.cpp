#include "pictoraft/picture/title_text.h"

namespace pictoraft {

std::wstring DefaultTitle(const std::filesystem::path& path) {
    auto name = path.filename().wstring();
    const auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

} // namespace pictoraft
