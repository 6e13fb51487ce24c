#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/ftp_reply.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pictoraft::ftp {
namespace {

using ::testing::ElementsAre;

std::vector<Reply> ReadAll(std::string_view bytes, std::size_t pieces) {
    ReplyReader reader;
    std::vector<Reply> replies;
    for (std::size_t at = 0; at < bytes.size(); at += pieces) {
        reader.Feed(bytes.substr(at, pieces));
        for (Reply reply; reader.NextReply(reply);)
            replies.push_back(reply);
    }
    return replies;
}

TEST(ReplyReader, ReadsSingleAndMultiLineRepliesWhateverThePieces) {
    const std::string bytes = "220 Ready\r\n"
                              "230-Welcome\r\n"
                              "150 not the end: another code\r\n"
                              " 230 not the end either\r\n"
                              "230 Logged in.\r\n"
                              "200\n"
                              "250 lone LF\n";
    for (std::size_t pieces : {1u, 3u, 100u}) {
        const std::vector<Reply> replies = ReadAll(bytes, pieces);
        ASSERT_EQ(replies.size(), 4u) << pieces;
        EXPECT_EQ(replies[0].code, 220);
        EXPECT_EQ(replies[1].code, 230);
        EXPECT_THAT(replies[1].lines, ElementsAre("Welcome", "150 not the end: another code",
                                                  " 230 not the end either", "Logged in."));
        EXPECT_EQ(replies[1].Text(), "Welcome\r\n150 not the end: another code\r\n"
                                     " 230 not the end either\r\nLogged in.");
        EXPECT_EQ(replies[2].code, 200);
        EXPECT_EQ(replies[2].Text(), "");
        EXPECT_EQ(replies[3].Text(), "lone LF");
    }
}

TEST(ReplyReader, RefusesALineOverTheLimitAndAReplyWithoutACode) {
    ReplyReader reader(10);
    reader.Feed("200 exactly\r\n"); // 11 characters
    Reply reply;
    EXPECT_THROW(reader.NextReply(reply), FtpError);

    ReplyReader endless(10);
    endless.Feed("200 no end in sight");
    EXPECT_THROW(endless.NextReply(reply), FtpError);

    ReplyReader fits(10);
    fits.Feed("200 ten ok\r\n");
    EXPECT_TRUE(fits.NextReply(reply));

    for (const char* bad : {"hello\r\n", "20 short\r\n", "2000 long\r\n", "2x0 x\r\n"}) {
        ReplyReader garbage;
        garbage.Feed(bad);
        EXPECT_THROW(garbage.NextReply(reply), FtpError) << bad;
    }
}

TEST(ReplyReader, RefusesAMultiLineReplyOverItsLimit) {
    // Three lines of 20 bytes with their line ends: 66 bytes.
    const std::string reply = "220-" + std::string(16, 'a') + "\r\n" + std::string(20, 'b') +
                              "\r\n220 " + std::string(16, 'c') + "\r\n";
    Reply read;
    ReplyReader roomy(kMaxLineLength, 66);
    roomy.Feed(reply);
    EXPECT_TRUE(roomy.NextReply(read));
    ReplyReader tight(kMaxLineLength, 65);
    tight.Feed(reply);
    EXPECT_THROW(tight.NextReply(read), FtpLimitError);
}

TEST(NameListing, SplitsOnEitherLineEndAndSkipsBlankLines) {
    EXPECT_THAT(SplitNameListing("a.jpg\r\nb c.JPG\n\r\n\nlast"),
                ElementsAre("a.jpg", "b c.JPG", "last"));
    EXPECT_TRUE(SplitNameListing("").empty());
    EXPECT_EQ(SplitNameListing("a\n\n\nb\nc\n", 3).size(), 3u) << "blank lines are no names";
    EXPECT_THROW(SplitNameListing("a\nb\nc\nd\n", 3), FtpLimitError);
}

TEST(SizeReply, OnlyAPlainDecimalNumberCounts) {
    EXPECT_EQ(ParseSizeReply("0"), 0);
    EXPECT_EQ(ParseSizeReply("123456789012"), 123456789012);
    for (const char* bad : {"", "-1", "12 ", " 12", "1e3", "999999999999999999999"})
        EXPECT_EQ(ParseSizeReply(bad), -1) << bad;
}

} // namespace
} // namespace pictoraft::ftp
