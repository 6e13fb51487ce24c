#include "pictoraft/sharing/server_names.h"

#include "installer/common/file_name_rule.h"

namespace pictoraft::ftp {

bool HasJpgExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    if (extension.size() != 4) return false;
    constexpr std::string_view kJpg = ".jpg";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kJpg[i]) return false;
    }
    return true;
}

std::vector<std::string> JpgNames(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const std::string& name : names)
        if (HasJpgExtension(name)) kept.push_back(name);
    return kept;
}

bool IsPlainFileName(std::string_view name) {
    return !installer::FileNameProblem(name);
}

} // namespace pictoraft::ftp
