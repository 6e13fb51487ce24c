// FTP replies read from the control connection: one line or several ("123-" ... "123 "),
// every line bounded by a length limit; a longer line is an error, never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictoraft::ftp {

inline constexpr std::size_t kMaxLineLength = 16384;

struct Reply {
    int code = 0;
    std::vector<std::string> lines; // the text of each line, the code and separator removed
    // The lines joined by CR LF, as the user is shown them.
    std::string Text() const;
};

// Collects bytes from the control connection and hands out whole replies.
class ReplyReader {
public:
    explicit ReplyReader(std::size_t maxLineLength = kMaxLineLength) : maxLine_(maxLineLength) {}

    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next complete line without its end (CR LF or a lone LF), or false when the
    // buffer holds none yet. Throws FtpError when a line exceeds the limit.
    bool NextLine(std::string& line);
    // The next complete reply, or false when more bytes are needed. Throws FtpError for
    // a line too long or a reply that does not begin with a three-digit code.
    bool NextReply(Reply& reply);

private:
    std::size_t maxLine_;
    std::string buffer_;
    Reply partial_;
    bool inMultiline_ = false;
};

// The names of a name listing (NLST): one a line, blank lines skipped, line ends of
// either form.
std::vector<std::string> SplitNameListing(std::string_view data);

// The number of a SIZE reply's text, or -1 when it is not a plain decimal number.
long long ParseSizeReply(std::string_view text);

} // namespace pictoraft::ftp
