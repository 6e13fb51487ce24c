#include "tools/mksetup/text_conversion.h"

#include <array>
#include <cstdint>

namespace mksetup {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 marks the five unused positions.
constexpr std::array<std::uint16_t, 32> HighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes one UTF-8 sequence at text[at]; 0 bytes used when it is not valid UTF-8.
std::size_t DecodeUtf8(const std::string& text, std::size_t at, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return 0;
    return length;
}

bool IsValidUtf8(const std::string& text, bool& hasNonAscii) {
    hasNonAscii = false;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t used = DecodeUtf8(text, at, code);
        if (used == 0) return false;
        hasNonAscii = hasNonAscii || code >= 0x80;
        at += used;
    }
    return true;
}

int Windows1252Byte(std::uint32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return int(code);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] != 0 && HighControlRange[i] == code) return int(0x80 + i);
    return -1;
}

} // namespace

std::string ToCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

bool ToWindows1252(const std::string& text, std::string& result, std::string* problem) {
    const std::string bom = "\xEF\xBB\xBF";
    const bool hasBom = text.compare(0, bom.size(), bom) == 0;
    const std::string body = hasBom ? text.substr(bom.size()) : text;
    bool hasNonAscii = false;
    if (!IsValidUtf8(body, hasNonAscii) || !hasNonAscii) {
        result = body;
        return true;
    }
    std::string converted;
    for (std::size_t at = 0; at < body.size();) {
        std::uint32_t code = 0;
        const std::size_t used = DecodeUtf8(body, at, code);
        const int byte = Windows1252Byte(code);
        if (byte < 0) {
            if (problem) *problem = body.substr(at, used);
            return false;
        }
        converted += char(byte);
        at += used;
    }
    result = std::move(converted);
    return true;
}

std::string Windows1252ToUtf8(const std::string& text) {
    std::string result;
    for (const char c : text) {
        std::uint32_t code = std::uint8_t(c);
        if (code >= 0x80 && code < 0xA0)
            code = HighControlRange[code - 0x80] ? HighControlRange[code - 0x80] : '?';
        if (code < 0x80) {
            result += char(code);
        } else if (code < 0x800) {
            result += char(0xC0 | (code >> 6));
            result += char(0x80 | (code & 0x3F));
        } else {
            result += char(0xE0 | (code >> 12));
            result += char(0x80 | ((code >> 6) & 0x3F));
            result += char(0x80 | (code & 0x3F));
        }
    }
    return result;
}

std::string VisibleText(std::string_view text, bool keepLineFeeds) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7F) || (keepLineFeeds && c == '\n')) {
            visible += c;
            continue;
        }
        visible += "\\x";
        visible += kHex[byte >> 4];
        visible += kHex[byte & 0x0F];
    }
    return visible;
}

} // namespace mksetup
