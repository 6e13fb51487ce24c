#include "tools/mksetup/file_pattern.h"

#include "win32/text.h"
#include "win32/wildcards.h"

namespace mksetup {

std::vector<std::string> MatchingPaths(const std::string& argument, bool foldersToo) {
    const std::wstring wide = win32::WideFromAnsi(argument);
    if (!win32::IsWildcardPattern(wide)) return {argument};
    std::vector<std::string> paths;
    for (const auto& path :
         win32::ExpandWildcardPattern(wide, foldersToo ? win32::WildcardMatches::FilesAndFolders
                                                       : win32::WildcardMatches::FilesOnly))
        paths.push_back(win32::AnsiFromWide(path));
    return paths;
}

} // namespace mksetup
