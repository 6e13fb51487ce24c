#include "pictoraft/sharing/ftp_reply.h"

#include "pictoraft/sharing/ftp_error.h"

namespace pictoraft::ftp {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool HasCode(std::string_view line) {
    return line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) &&
           (line.size() == 3 || line[3] == ' ' || line[3] == '-');
}

int CodeOf(std::string_view line) {
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

} // namespace

std::string ByteCountText(std::size_t bytes) {
    constexpr std::size_t kKilo = 1024, kMega = 1024 * 1024;
    if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string Reply::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

void ReplyReader::Feed(std::string_view bytes) {
    // Read lines are dropped here, all at once, rather than one by one: a reply of many
    // short lines would otherwise move the buffer once per line.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.append(bytes);
}

bool ReplyReader::NextLine(std::string& line) {
    const std::size_t end = buffer_.find('\n', start_);
    if (end == std::string::npos) {
        if (buffer_.size() - start_ > maxLine_) throw FtpError("Maximum line length exceeded.");
        return false;
    }
    std::size_t length = end - start_;
    if (length > 0 && buffer_[end - 1] == '\r') --length;
    if (length > maxLine_) throw FtpError("Maximum line length exceeded.");
    line.assign(buffer_, start_, length);
    start_ = end + 1;
    return true;
}

bool ReplyReader::NextReply(Reply& reply) {
    std::string line;
    while (NextLine(line)) {
        if (!inMultiline_) {
            if (!HasCode(line)) throw FtpError("Invalid reply from the server: " + line);
            partial_ = Reply{CodeOf(line), {line.size() > 4 ? line.substr(4) : std::string()}};
            partialBytes_ = line.size() + 2; // counted with its line end
            if (line.size() > 3 && line[3] == '-') {
                inMultiline_ = true;
                continue;
            }
        } else {
            // Inside a multi-line reply only "code " (or the bare code) ends it; other
            // lines are text, whatever they begin with.
            partialBytes_ += line.size() + 2;
            if (partialBytes_ > maxReply_)
                throw FtpLimitError("The server's reply is longer than " +
                                    ByteCountText(maxReply_) + ".");
            const bool last = HasCode(line) && CodeOf(line) == partial_.code &&
                              (line.size() == 3 || line[3] == ' ');
            if (!last) {
                partial_.lines.push_back(line);
                continue;
            }
            partial_.lines.push_back(line.size() > 4 ? line.substr(4) : std::string());
            inMultiline_ = false;
        }
        reply = std::move(partial_);
        partial_ = Reply{};
        return true;
    }
    return false;
}

std::vector<std::string> SplitNameListing(std::string_view data, std::size_t maxNames) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view name = data.substr(start, end - start);
        if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        if (!name.empty()) {
            if (names.size() == maxNames)
                throw FtpLimitError("The server's listing has more than " +
                                    std::to_string(maxNames) + " names.");
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

long long ParseSizeReply(std::string_view text) {
    if (text.empty() || text.size() > 18) return -1;
    long long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace pictoraft::ftp
