// "SEND to email client": the work list goes to the e-mail program's compose window as
// attachments, with titles stamped first when asked. Where no e-mail program takes
// messages from other programs, the message goes out as a draft file for the mail
// program that opens ".eml" files; where there is none either, the user is shown the
// files to attach.
#include "pictoraft/common/application_title.h"
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/file_lists_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/mainwindow/web_addresses.h"
#include "pictoraft/picture/title_stamp.h"
#include "pictoraft/sharing/mail_draft_win.h"
#include "pictoraft/sharing/simple_mail_win.h"
#include "pictoraft/sharing/size_text.h"
#include "win32/message_box.h"

namespace pictoraft {

namespace id = control_ids;

namespace {

// More names than this make a message box taller than the screen.
constexpr std::size_t kNamesShown = 20;

// The name shown for an attachment: what follows the last "\" or ":".
std::wstring ShownName(const std::wstring& entry) {
    const std::size_t separator = entry.find_last_of(L"\\:");
    return separator == std::wstring::npos ? entry : entry.substr(separator + 1);
}

std::wstring FilesToAttach(const std::vector<MailAttachment>& attachments) {
    std::wstring text;
    for (std::size_t i = 0; i < attachments.size() && i < kNamesShown; ++i)
        text += L"\n" + attachments[i].name;
    if (attachments.size() > kNamesShown)
        text += L"\n... and " + std::to_wstring(attachments.size() - kNamesShown) +
                L" more, every picture of the work list";
    return text;
}

} // namespace

void TForm1::Button7Click() {
    const win32::ListBoxControl list = WorkList();
    std::vector<MailAttachment> attachments;
    for (int i = 0; i < list.Count(); ++i) {
        const std::wstring entry = list.Item(i);
        attachments.push_back({workFolder_ + entry, ShownName(entry)});
    }
    // Asked before anything changes: the pictures stay as they are when the user
    // decides not to send them. Sizes read now: another program may have changed a file.
    workListSize_.ForgetAll();
    const std::uint64_t total = WorkListBytes();
    if (OverMailLimit(total, mailLimitMb_)) {
        const std::wstring question =
            L"The " + std::to_wstring(attachments.size()) + L" pictures add up to " +
            SizeInWords(total) + L", more than the " + std::to_wstring(mailLimitMb_) +
            L" MB many mail servers accept in one message, so it may not arrive.\n\n"
            L"Hand them to the e-mail program anyway?";
        if (win32::ShowMessage(handle(), kApplicationTitle, question,
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return;
    }

    // The whole program goes to the task bar and stays there.
    application_.Minimize();

    // Stamped in place, so the attachments carry the titles; a picture that cannot
    // be stamped ends the command before anything is handed over.
    if (win32::CheckBoxControl(handle(), id::Titlebefore).Checked()) {
        workListSize_.ForgetAll();
        for (const MailAttachment& attachment : attachments)
            StampTitle(attachment.path, titleFont_, std::nullopt, true, Metadata());
        RefreshImageCount();
    }

    const std::wstring body =
        std::wstring(L"\r\n\r\n\r\n\r\n\r\nImage files re-sized, re-named and attached with "
                     L"pictoraft.\r\nGet your FREEWARE copy from ") +
        kProductWebAddress + L"\r\n";
    // A discarded message needs no word from us.
    if (SendWithMailProgram(application_.handle(), body, attachments) !=
        MailHandOff::kNoMailProgram)
        return;

    const std::filesystem::path draft = WriteDraftToTemporaryFolder(body, attachments);
    if (OpenDraftWithMailProgram(draft)) return;
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
    if (attachments.empty()) {
        win32::ShowMessage(handle(), kApplicationTitle,
                           L"No e-mail program is set up on this computer that other programs "
                           L"can hand a message to.",
                           MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The folder's own "open", not the browser's "/n, /root, " parameters: Wine's file
    // browser reads those as no folder at all and shows the desktop.
    OpenWithItsProgram(workFolder_);
    win32::ShowMessage(handle(), kApplicationTitle,
                       L"No e-mail program is set up on this computer that other programs can "
                       L"hand a message to. The work folder is open: attach these files to a "
                       L"new message in your e-mail:\n" +
                           FilesToAttach(attachments),
                       // Above the folder's window, which opens at the same moment.
                       MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

} // namespace pictoraft
