// "SEND to email client": the work list goes to the e-mail program's compose window as
// attachments, with titles stamped first when asked.
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/mainwindow/simple_mail_win.h"
#include "pictoraft/mainwindow/web_addresses.h"
#include "pictoraft/picture/title_stamp.h"

namespace pictoraft {

namespace id = control_ids;

namespace {

// The name shown for an attachment: what follows the last "\" or ":".
std::wstring ShownName(const std::wstring& entry) {
    const std::size_t separator = entry.find_last_of(L"\\:");
    return separator == std::wstring::npos ? entry : entry.substr(separator + 1);
}

} // namespace

void TForm1::Button7Click() {
    // The whole program goes to the task bar and stays there.
    application_.Minimize();

    const win32::ListBoxControl list = WorkList();
    std::vector<MailAttachment> attachments;
    for (int i = 0; i < list.Count(); ++i) {
        const std::wstring entry = list.Item(i);
        attachments.push_back({workFolder_ + entry, ShownName(entry)});
    }
    // Stamped in place, so the attachments carry the titles; a picture that cannot
    // be stamped ends the command before anything is handed over.
    if (win32::CheckBoxControl(handle(), id::Titlebefore).Checked())
        for (const MailAttachment& attachment : attachments)
            StampTitle(attachment.path, titleFont_);

    const std::wstring body =
        std::wstring(L"\r\n\r\n\r\n\r\n\r\nImage files re-sized, re-named and attached with "
                     L"pictoraft.\r\nGet your FREEWARE copy from ") +
        kProductWebAddress + L"\r\n";
    // A discarded message needs no word from us.
    SendWithMailProgram(application_.handle(), body, attachments);
}

} // namespace pictoraft
