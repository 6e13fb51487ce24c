#include "pictoraft/common/error_box_win.h"

#include "pictoraft/common/application_title.h"
#include "win32/text.h"

namespace pictoraft {

void ShowStandardErrorBox(HWND owner, const std::string& message) {
    ::MessageBoxW(owner, win32::WideFromUtf8(message).c_str(), kApplicationTitle,
                  MB_OK | MB_ICONERROR);
}

} // namespace pictoraft
