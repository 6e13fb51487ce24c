#include "pictoraft/sharing/mail_draft_win.h"

#include "pictoraft/picture/picture_error.h"
#include "pictoraft/sharing/mail_draft.h"
#include "win32/handle.h"
#include "win32/system_error.h"
#include "win32/text.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <stdexcept>

namespace pictoraft {

namespace {

constexpr int kMaxDraftNumber = 1000;

std::filesystem::path TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("The temporary folder for the e-mail message is not known.");
    return std::filesystem::path(std::wstring(folder, length));
}

// The draft written under a partial name, removed unless it reaches its own name.
// Errors name the draft, the file the user would look for.
class PartialFile {
public:
    PartialFile(std::filesystem::path path, std::filesystem::path draft, HANDLE file)
        : path_(std::move(path)), draft_(std::move(draft)), file_(file) {}
    ~PartialFile() {
        file_.reset();
        if (!done_) ::DeleteFileW(path_.c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            if (!::WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr) || written == 0)
                throw FileError(FileError::Kind::Create, path_,
                                win32::SystemErrorText(::GetLastError()));
            bytes.remove_prefix(written);
        }
    }
    // Gives the written file the draft's name, which must still be free.
    void Finish() {
        const bool flushed = ::FlushFileBuffers(file_.get()) != 0;
        const DWORD flushError = ::GetLastError();
        file_.reset();
        if (!flushed)
            throw FileError(FileError::Kind::Create, draft_, win32::SystemErrorText(flushError));
        if (!::MoveFileExW(path_.c_str(), draft_.c_str(), MOVEFILE_WRITE_THROUGH))
            throw FileError(FileError::Kind::Create, draft_,
                            win32::SystemErrorText(::GetLastError()));
        done_ = true;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path draft_;
    win32::Handle file_;
    bool done_ = false;
};

} // namespace

std::filesystem::path WriteDraftToTemporaryFolder(const std::wstring& body,
                                                  const std::vector<MailAttachment>& attachments) {
    std::vector<DraftAttachment> files;
    for (const MailAttachment& attachment : attachments)
        files.push_back({attachment.path, win32::Utf8FromWide(attachment.name)});

    // A new name each time: the mail program may still hold an earlier draft open.
    const std::filesystem::path folder = TemporaryFolder();
    for (int number = 1; number <= kMaxDraftNumber; ++number) {
        const std::wstring stem =
            L"pictoraft message" + (number == 1 ? L"" : L" (" + std::to_wstring(number) + L")");
        const std::filesystem::path draft = folder / (stem + L".eml");
        const std::filesystem::path partial = folder / (stem + L".eml.partial");
        if (::GetFileAttributesW(draft.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        HANDLE handle = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            throw FileError(FileError::Kind::Create, draft,
                            win32::SystemErrorText(::GetLastError()));
        }
        PartialFile file(partial, draft, handle);
        WriteMailDraft(win32::Utf8FromWide(body), files,
                       [&](std::string_view piece) { file.Write(piece); });
        file.Finish();
        return draft;
    }
    throw std::runtime_error("The temporary folder " + DisplayPath(folder) +
                             " holds too many e-mail messages of this program; delete some.");
}

bool OpenDraftWithMailProgram(const std::filesystem::path& draft) {
    // Since Windows 7 a type nobody handles still "opens", in the system's program
    // chooser: only a real handler counts.
    wchar_t command[4096] = {};
    DWORD length = ARRAYSIZE(command);
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND,
                            L".eml", L"open", command, &length) != S_OK)
        return false;
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    open.lpVerb = L"open";
    open.lpFile = draft.c_str();
    open.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&open) != FALSE;
}

} // namespace pictoraft
