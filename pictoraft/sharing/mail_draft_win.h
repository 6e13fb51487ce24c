// The way to the user's mail when no e-mail program takes messages from other programs:
// the message as an unsent draft file, opened with the program the system has for
// ".eml" files (the common mail programs open it in a compose window).
#pragma once

#include "pictoraft/sharing/simple_mail_win.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pictoraft {

// Writes the message (body and attachments in order) as a new draft file in the
// temporary folder and returns its path. The file appears whole or not at all: a
// failure (an unreadable attachment, a full disk) raises std::runtime_error (UTF-8
// text naming the file) and leaves nothing behind.
std::filesystem::path WriteDraftToTemporaryFolder(const std::wstring& body,
                                                  const std::vector<MailAttachment>& attachments);

// Opens the draft with the system's program for ".eml" files; false when there is none
// or it could not be started.
bool OpenDraftWithMailProgram(const std::filesystem::path& draft);

} // namespace pictoraft
