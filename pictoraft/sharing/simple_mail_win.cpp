#include "pictoraft/sharing/simple_mail_win.h"

#include "win32/dll_search.h"
#include "win32/text.h"

#include <mapi.h>

#include <stdexcept>

namespace pictoraft {

namespace {

std::string MailErrorText(ULONG code) {
    switch (code) {
    case MAPI_E_DISK_FULL:
        return "The e-mail program reports a full disk.";
    case MAPI_E_INSUFFICIENT_MEMORY:
        return "The e-mail program has not enough memory.";
    case MAPI_E_ACCESS_DENIED:
        return "The e-mail program denied access.";
    case MAPI_E_TOO_MANY_SESSIONS:
        return "The e-mail program has too many sessions open.";
    case MAPI_E_TOO_MANY_FILES:
        return "The e-mail program cannot take this many attachments.";
    case MAPI_E_ATTACHMENT_NOT_FOUND:
        return "The e-mail program did not find an attachment.";
    case MAPI_E_ATTACHMENT_OPEN_FAILURE:
        return "The e-mail program could not open an attachment.";
    case MAPI_E_ATTACHMENT_WRITE_FAILURE:
        return "The e-mail program could not write an attachment.";
    case MAPI_E_TEXT_TOO_LARGE:
        return "The message text is too large for the e-mail program.";
    default:
        return "The e-mail program reports an error (simple MAPI error " + std::to_string(code) +
               ").";
    }
}

// The classic simple-MAPI call takes texts in the system code page. A path the code
// page cannot spell is handed over by its short form, which it always can.
std::string AnsiPath(const std::wstring& path) {
    const std::string ansi = win32::AnsiFromWide(path);
    if (win32::WideFromAnsi(ansi) == path) return ansi;
    const DWORD length = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return ansi;
    std::wstring shortPath(length, L'\0');
    const DWORD written = ::GetShortPathNameW(path.c_str(), shortPath.data(), length);
    shortPath.resize(written < length ? written : 0);
    return shortPath.empty() ? ansi : win32::AnsiFromWide(shortPath);
}

// Disables every enabled top-level window of this thread for its lifetime, then
// enables them again and gives the focus back.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled() : active_(::GetActiveWindow()), focus_(::GetFocus()) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &Disable, reinterpret_cast<LPARAM>(this));
    }
    ~ThreadWindowsDisabled() {
        for (HWND window : disabled_)
            if (::IsWindow(window)) ::EnableWindow(window, TRUE);
        if (active_ && ::IsWindow(active_)) ::SetActiveWindow(active_);
        if (focus_ && ::IsWindow(focus_)) ::SetFocus(focus_);
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self) {
        if (::IsWindowEnabled(window)) {
            ::EnableWindow(window, FALSE);
            reinterpret_cast<ThreadWindowsDisabled*>(self)->disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND active_;
    HWND focus_;
    std::vector<HWND> disabled_;
};

} // namespace

MailHandOff SendWithMailProgram(HWND parent, const std::wstring& body,
                                const std::vector<MailAttachment>& attachments) {
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const MailAttachment& attachment : attachments) {
        const DWORD attributes = ::GetFileAttributesW(attachment.path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw std::runtime_error("The attachment " + win32::Utf8FromWide(attachment.path) +
                                     " does not exist.");
        paths.push_back(AnsiPath(attachment.path));
        names.push_back(win32::AnsiFromWide(attachment.name));
    }
    std::vector<MapiFileDesc> files(attachments.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].nPosition = static_cast<ULONG>(-1); // not placed in the body text
        files[i].lpszPathName = paths[i].data();
        files[i].lpszFileName = names[i].data();
    }
    std::string subject;
    std::string text = win32::AnsiFromWide(body);
    MapiMessage message{};
    message.lpszSubject = subject.data();
    message.lpszNoteText = text.data();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();

    // The mail library is the system's; one planted beside the program is never used.
    const win32::Module library = win32::LoadSystemLibrary(L"mapi32.dll");
    const auto send = win32::SystemFunction<LPMAPISENDMAIL>(library, "MAPISendMail");
    if (!send) return MailHandOff::kNoMailProgram;
    ULONG result;
    {
        const ThreadWindowsDisabled disabled;
        result = send(0, reinterpret_cast<ULONG_PTR>(parent), &message,
                      MAPI_DIALOG | MAPI_LOGON_UI | MAPI_NEW_SESSION, 0);
    }
    if (result == SUCCESS_SUCCESS) return MailHandOff::kHandedOver;
    if (result == MAPI_USER_ABORT) return MailHandOff::kDiscarded;
    // The system's own library answers these when no default e-mail program is set, or
    // the one set cannot take messages: another way may still reach the user's mail.
    if (result == MAPI_E_FAILURE || result == MAPI_E_LOGON_FAILURE ||
        result == MAPI_E_NOT_SUPPORTED)
        return MailHandOff::kNoMailProgram;
    throw std::runtime_error(MailErrorText(result));
}

} // namespace pictoraft
