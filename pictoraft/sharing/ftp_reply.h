// FTP replies read from the control connection: one line or several ("123-" ... "123 "),
// every line bounded by a length limit; a longer line is an error, never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictoraft::ftp {

inline constexpr std::size_t kMaxLineLength = 16384;
// All lines of one reply together: a greeting or a help text, never a transfer.
inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

struct Reply {
    int code = 0;
    std::vector<std::string> lines; // the text of each line, the code and separator removed
    // The lines joined by CR LF, as the user is shown them.
    std::string Text() const;
};

// Collects bytes from the control connection and hands out whole replies.
class ReplyReader {
public:
    explicit ReplyReader(std::size_t maxLineLength = kMaxLineLength,
                         std::size_t maxReplyBytes = kMaxReplyBytes)
        : maxLine_(maxLineLength), maxReply_(maxReplyBytes) {}

    void Feed(std::string_view bytes);
    // The next complete line without its end (CR LF or a lone LF), or false when the
    // buffer holds none yet. Throws FtpError when a line exceeds the limit.
    bool NextLine(std::string& line);
    // The next complete reply, or false when more bytes are needed. Throws FtpError for
    // a line too long or a reply that does not begin with a three-digit code, and
    // FtpLimitError for a reply whose lines together exceed the reply limit.
    bool NextReply(Reply& reply);
    // True while bytes received are not yet handed out as a reply.
    bool HasUnread() const { return buffer_.size() > start_ || inMultiline_; }

private:
    std::size_t maxLine_;
    std::size_t maxReply_;
    std::string buffer_;
    std::size_t start_ = 0; // where the unread bytes of buffer_ begin
    Reply partial_;
    std::size_t partialBytes_ = 0;
    bool inMultiline_ = false;
};

// The names of a name listing (NLST): one a line, blank lines skipped, line ends of
// either form. Throws FtpLimitError past maxNames names.
std::vector<std::string> SplitNameListing(std::string_view data,
                                          std::size_t maxNames = static_cast<std::size_t>(-1));

// "1 MB", "64 KB", "300 bytes": a limit as messages name it.
std::string ByteCountText(std::size_t bytes);

// The number of a SIZE reply's text, or -1 when it is not a plain decimal number.
long long ParseSizeReply(std::string_view text);

} // namespace pictoraft::ftp
