// The unsent message and the size figures. Natively, Python's own MIME parser reads the
// message back: the text and every attachment must come out byte for byte, under the
// names they went in with.
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/sharing/mail_draft.h"
#include "pictoraft/sharing/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pictoraft {
namespace {

namespace fs = std::filesystem;

class MailDraft : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("mail-draft-test-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    DraftAttachment Attachment(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / fs::u8path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return {path, name};
    }
    static std::string Draft(std::string_view body, const std::vector<DraftAttachment>& files) {
        std::string text;
        WriteMailDraft(body, files, [&](std::string_view piece) { text += piece; });
        return text;
    }

    fs::path folder_;
};

TEST_F(MailDraft, IsSevenBitMimeWithCrLfLinesWithinTheLimits) {
    const std::string text =
        Draft("Hello\r\n", {Attachment("Grüße aus Köln.jpg", "\xFF\xD8 \x00")});
    EXPECT_EQ(text.rfind("X-Unsent: 1\r\n", 0), 0u) << text;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        ASSERT_LT(c, 0x80) << "a byte outside ASCII at " << i;
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;
            EXPECT_LE(i - lineStart - 1, 78u) << text.substr(lineStart, i - lineStart);
            lineStart = i + 1;
        }
    }
    // Both spellings of a name outside ASCII.
    EXPECT_NE(text.find("filename*=utf-8''Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln.jpg"),
              std::string::npos);
    EXPECT_NE(text.find("name=\"=?utf-8?B?"), std::string::npos);
}

TEST_F(MailDraft, AnUnreadableAttachmentRaisesAnErrorNamingIt) {
    DraftAttachment gone{folder_ / "gone.jpg", "gone.jpg"};
    try {
        Draft("text", {gone});
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("gone.jpg"), std::string::npos) << error.what();
    }
}

#ifndef _WIN32
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message as a mail program's parser sees it.
struct Exploded {
    std::string error, unsent, body, names, typeNames;
    std::vector<std::string> attachments;
};

Exploded Explode(const fs::path& folder, const std::string& message) {
    const fs::path draft = folder / "draft.eml";
    const fs::path out = folder / "out";
    fs::create_directories(out);
    std::ofstream(draft, std::ios::binary) << message;
    const std::string command =
        "/usr/bin/python3 '" EXPLODE_MAIL_DRAFT "' '" + draft.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Exploded result{ReadAll(out / "error"), ReadAll(out / "unsent"),     ReadAll(out / "body"),
                    ReadAll(out / "names"), ReadAll(out / "type-names"), {}};
    for (int i = 0; fs::exists(out / ("attachment-" + std::to_string(i))); ++i)
        result.attachments.push_back(ReadAll(out / ("attachment-" + std::to_string(i))));
    return result;
}

TEST_F(MailDraft, PythonsParserReadsBackTheTextAndEveryAttachmentByteForByte) {
    std::string everyByte;
    for (int i = 0; i < 256 * 3; ++i)
        everyByte += static_cast<char>(i * 7 % 256);
    // Lengths around the 57 bytes of a base64 line; a name too long for one header line.
    const std::string longName = "Sommerfest am See mit der ganzen Familie – Übersicht " +
                                 std::string(60, 'x') + " ünd ein Ende.jpg";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"photo 1.jpg", everyByte},
        {"empty.jpg", ""},
        {"line.jpg", std::string(57, 'a')},
        {"line+1.JPG", std::string(58, '\0')},
        {"Ölbild é 写真.jpg", "\xFF\xD8\xFF\xE0 picture"},
        {longName, everyByte.substr(0, 100)},
        {"notes \"quoted\".txt", "plain text\r\n"},
    };
    std::vector<DraftAttachment> attachments;
    std::string names;
    for (const auto& [name, bytes] : files) {
        attachments.push_back(Attachment(name, bytes));
        names += name + "\n";
    }
    // The program's text, and one with letters outside ASCII, the part boundary and a
    // bare line feed.
    for (const std::string& body :
         {std::string("\r\n\r\nImage files attached.\r\nGet yours from http://x.example/\r\n"),
          std::string("Grüße\r\n--=_pictoraft_part\r\nbare\nline")}) {
        SCOPED_TRACE(body);
        const Exploded message = Explode(folder_, Draft(body, attachments));
        EXPECT_EQ(message.error, "");
        EXPECT_EQ(message.unsent, "1");
        EXPECT_EQ(message.body, body);
        EXPECT_EQ(message.names, names);
        EXPECT_EQ(message.typeNames, names);
        ASSERT_EQ(message.attachments.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(message.attachments[i], files[i].second) << files[i].first;
    }
}
#endif

TEST(SizeInWords, KilobytesRoundUpLargerUnitsShowOneDecimal) {
    constexpr std::uint64_t kKb = 1024, kMb = 1024 * 1024;
    const std::vector<std::pair<std::uint64_t, std::wstring>> cases = {
        {0, L"0 KB"},
        {1, L"1 KB"},
        {1024, L"1 KB"},
        {1025, L"2 KB"},
        {1023 * kKb, L"1023 KB"},
        {1023 * kKb + 1, L"1.0 MB"},
        {4 * kMb + kMb / 5, L"4.2 MB"},
        {20 * kMb, L"20.0 MB"},
        {1024 * kMb - kMb / 20, L"1.0 GB"},
        {1536 * kMb, L"1.5 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeInWords(bytes), text) << bytes;
}

TEST(OverMailLimit, WarnsOnlyAboveAPositiveLimit) {
    constexpr std::uint64_t kMb = 1024 * 1024;
    EXPECT_FALSE(OverMailLimit(20 * kMb, 20));
    EXPECT_TRUE(OverMailLimit(20 * kMb + 1, 20));
    EXPECT_FALSE(OverMailLimit(5000 * kMb, 0));
    EXPECT_FALSE(OverMailLimit(5000 * kMb, -3));
    EXPECT_TRUE(OverMailLimit(5000 * kMb, 4095));
}

} // namespace
} // namespace pictoraft
