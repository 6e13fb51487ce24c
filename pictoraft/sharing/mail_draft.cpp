#include "pictoraft/sharing/mail_draft.h"

#include "pictoraft/picture/file_io.h"

#include <algorithm>
#include <cstdint>

namespace pictoraft {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 57 bytes make the 76 characters a MIME line may hold.
constexpr std::size_t kBytesPerLine = 57;
// Header lines stay within the 78 characters mail is asked to keep to: a name's bytes
// per encoded word, escaped characters per file name line.
constexpr std::size_t kEncodedChunk = 45;
constexpr std::size_t kEscapedChunk = 50;

void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (i + 1 < count ? bytes[i + 1] << 8 : 0) |
                                    (i + 2 < count ? bytes[i + 2] : 0);
        out += kBase64[(group >> 18) & 63];
        out += kBase64[(group >> 12) & 63];
        out += i + 1 < count ? kBase64[(group >> 6) & 63] : '=';
        out += i + 2 < count ? kBase64[group & 63] : '=';
    }
}

// Base64 in lines of 76 characters, handed on in blocks of about 64 KB.
void WriteBase64Lines(const std::uint8_t* bytes, std::size_t count, const DraftSink& out) {
    std::string block;
    for (std::size_t done = 0; done < count; done += kBytesPerLine) {
        AppendBase64(block, bytes + done, std::min(kBytesPerLine, count - done));
        block += "\r\n";
        if (block.size() >= 65536) {
            out(block);
            block.clear();
        }
    }
    out(block);
}

std::string Base64Of(std::string_view text) {
    std::string encoded;
    AppendBase64(encoded, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return encoded;
}

// Text that can stand in a quoted header parameter and on a 7-bit line as it is.
bool PlainParameter(std::string_view name) {
    return name.size() <= kEncodedChunk && std::all_of(name.begin(), name.end(), [](char c) {
               return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
           });
}

// The name cut into pieces of at most `limit` bytes, never inside a UTF-8 sequence.
std::vector<std::string_view> Pieces(std::string_view name, std::size_t limit) {
    std::vector<std::string_view> pieces;
    while (!name.empty()) {
        std::size_t length = std::min(limit, name.size());
        while (length < name.size() && length > 1 &&
               (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
        pieces.push_back(name.substr(0, length));
        name.remove_prefix(length);
    }
    return pieces;
}

// RFC 2047 encoded words, folded, for the older "name" parameter.
std::string EncodedWords(std::string_view name) {
    std::string words;
    for (std::string_view piece : Pieces(name, kEncodedChunk)) {
        if (!words.empty()) words += "\r\n ";
        words += "=?utf-8?B?" + Base64Of(piece) + "?=";
    }
    return words;
}

// RFC 2231 "filename*" with percent escapes, continued over several lines when long
// (each piece whole characters).
std::string ExtendedFileName(std::string_view name) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        while (i + length < name.size() &&
               (static_cast<unsigned char>(name[i + length]) & 0xC0) == 0x80)
            ++length;
        std::string character;
        for (char c : name.substr(i, length)) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= 'a' && byte <= 'z') ||
                std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos)
                character += c;
            else
                character += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
        if (pieces.back().size() + character.size() > kEscapedChunk) pieces.emplace_back();
        pieces.back() += character;
        i += length;
    }
    if (pieces.size() == 1) return "filename*=utf-8''" + pieces[0];
    std::string parameter;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) parameter += ";\r\n ";
        parameter += "filename*" + std::to_string(i) + "*=" + (i == 0 ? "utf-8''" : "") + pieces[i];
    }
    return parameter;
}

std::string ContentTypeOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe") return "image/jpeg";
    if (extension == ".bmp") return "image/bmp";
    return "application/octet-stream";
}

std::string AttachmentHeaders(const DraftAttachment& attachment) {
    const std::string type = ContentTypeOf(attachment.path);
    if (PlainParameter(attachment.name))
        return "Content-Type: " + type + "; name=\"" + attachment.name +
               "\"\r\nContent-Transfer-Encoding: base64\r\n"
               "Content-Disposition: attachment; filename=\"" +
               attachment.name + "\"\r\n\r\n";
    return "Content-Type: " + type + ";\r\n name=\"" + EncodedWords(attachment.name) +
           "\"\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment;\r\n " +
           ExtendedFileName(attachment.name) + "\r\n\r\n";
}

} // namespace

void WriteMailDraft(std::string_view body, const std::vector<DraftAttachment>& attachments,
                    const DraftSink& out) {
    // Base64 never holds "=_", nor do the headers around it.
    const std::string boundary = "=_pictoraft_part";

    out("X-Unsent: 1\r\nMIME-Version: 1.0\r\nSubject: \r\n"
        "Content-Type: multipart/mixed; boundary=\"" +
        boundary +
        "\"\r\n\r\n"
        "This is a message in MIME format.\r\n");

    // In base64 too: a reader takes its lines and letters back exactly as given, where
    // plain text lets parsers change line ends.
    out("\r\n--" + boundary +
        "\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n");
    WriteBase64Lines(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), out);

    for (const DraftAttachment& attachment : attachments) {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(attachment.path);
        out("\r\n--" + boundary + "\r\n" + AttachmentHeaders(attachment));
        WriteBase64Lines(bytes.data(), bytes.size(), out);
    }
    out("\r\n--" + boundary + "--\r\n");
}

} // namespace pictoraft
