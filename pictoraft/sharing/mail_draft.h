// An unsent e-mail message as a MIME file (".eml"): what the program hands over when no
// e-mail program takes messages from other programs. Mail programs open such a file
// marked "X-Unsent: 1" as a message to complete and send.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pictoraft {

struct DraftAttachment {
    std::filesystem::path path; // the file, read when its part is written
    std::string name;           // UTF-8: the name the mail program shows
};

// Receives the message text piece by piece, so pictures never sit in memory twice.
using DraftSink = std::function<void(std::string_view)>;

// Writes the message: no recipients, an empty subject, `body` (UTF-8, base64) as its
// text and one base64 part per attachment, in order. Lines end with CR LF. A name outside
// printable ASCII goes out encoded (RFC 2231 in the file name, RFC 2047 in the type's
// name, which older programs read). An attachment that cannot be read raises
// FileError naming it; the sink has then received part of the message.
void WriteMailDraft(std::string_view body, const std::vector<DraftAttachment>& attachments,
                    const DraftSink& out);

} // namespace pictoraft
