// The system's e-mail program through simple MAPI: one message handed to its compose
// window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pictoraft {

struct MailAttachment {
    std::wstring path; // the file
    std::wstring name; // the name the e-mail program shows
};

enum class MailHandOff {
    kHandedOver,    // the user sent the message, or the program took it
    kDiscarded,     // the user discarded it
    kNoMailProgram, // no library, or one that says there is no mail program behind it
};

// Opens the e-mail program's compose window with no recipients, an empty subject,
// `body` and the attachments in order (logon allowed, a new mail session, the window
// shown, `parent` as its parent). Every window of the calling thread is disabled for
// the call and enabled again afterwards. Throws std::runtime_error (UTF-8 text) when an
// attachment file is missing or the e-mail program reports any other error.
MailHandOff SendWithMailProgram(HWND parent, const std::wstring& body,
                                const std::vector<MailAttachment>& attachments);

} // namespace pictoraft
