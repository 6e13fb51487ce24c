#include "installer/setup/fit_path_text.h"

namespace installer {

std::string FitPathText(std::string_view text, int width, const TextWidth& measure) {
    if (measure(text) <= width) return std::string(text);
    constexpr std::string_view kGap = "\\..\\";
    const auto slash = text.find_last_of("\\/");
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : text.substr(0, slash + 1);
    const std::string_view file = text.substr(folder.size());
    const int limit = width - measure(kGap);

    std::string left, right, result;
    for (std::size_t n = 0; n < folder.size() || n < file.size(); ++n) {
        if (n < folder.size()) left += folder[n];
        if (n < file.size()) right += file[n];
        result = left;
        result += kGap;
        result += right;
        if (measure(result) >= limit) return result;
    }
    return result;
}

} // namespace installer
