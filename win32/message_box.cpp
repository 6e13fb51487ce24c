#include "win32/message_box.h"

namespace win32 {

int ShowMessage(HWND owner, const std::string& caption, const std::string& text, UINT flags) {
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}

int ShowMessage(HWND owner, const std::wstring& caption, const std::wstring& text, UINT flags) {
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}

} // namespace win32
