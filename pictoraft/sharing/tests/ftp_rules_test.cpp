#include "pictoraft/sharing/certificate_fingerprint.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/server_address.h"
#include "pictoraft/sharing/server_names.h"
#include "pictoraft/sharing/stored_password.h"
#include "pictoraft/sharing/stream_scrambler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pictoraft::ftp {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ServerNames, KeepsJpgInAnyCaseOnly) {
    EXPECT_THAT(JpgNames({"a.JPG", "b.jpeg", "c.jpg", "jpg", ".jpg", "d.jpg.txt", "e.x.Jpg"}),
                ElementsAre("a.JPG", "c.jpg", ".jpg", "e.x.Jpg"));
}

TEST(ServerNames, OnlyPlainNamesMayBeWrittenToDisk) {
    for (const char* good : {"a.jpg", "holiday 2024.JPG", ".jpg", "a.b.jpg", "caf\xC3\xA9.jpg",
                             "dots...jpg", "a..jpg"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad :
         {"",           ".",       "..",           "../x.jpg",   "..\\x.jpg",       "sub/x.jpg",
          "sub\\x.jpg", "C:x.jpg", "x.jpg:stream", "/etc/x.jpg", "\\\\host\\x.jpg", "tab\t.jpg",
          "NUL.jpg",    "con.jpg", "AUX.jpg",      "COM1.jpg",   "LPT1.jpg",        "del\x7F.jpg",
          "x.jpg.",     "x.jpg "})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(ServerAddress, TakesAPortAfterTheHostOr21) {
    const std::pair<const char*, ServerAddress> good[] = {
        {"ftp.example", {"ftp.example", 21}},      {" ftp.example:2121 ", {"ftp.example", 2121}},
        {"127.0.0.1:65535", {"127.0.0.1", 65535}}, {"[::1]:990", {"::1", 990}},
        {"[fe80::1%eth0]", {"fe80::1%eth0", 21}},  {"2001:db8::5", {"2001:db8::5", 21}},
    };
    for (const auto& [text, expected] : good) {
        const ServerAddress address = ParseServerAddress(text);
        EXPECT_EQ(address.host, expected.host) << text;
        EXPECT_EQ(address.port, expected.port) << text;
    }
    for (const char* bad : {"", "  ", ":21", "host:", "host:0", "host:65536", "host:21x", "host:-1",
                            "host:123456", "[::1", "[::1]x", "[::1]:", "[]:21"})
        EXPECT_THROW(ParseServerAddress(bad), FtpError) << bad;
    try {
        ParseServerAddress("ftp.example:8o21");
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"ftp.example:8o21\" has no valid port"));
    }
}

TEST(CertificateFingerprint, ShowsHexPairsAndComparesWhateverTheForm) {
    EXPECT_EQ(CertificateFingerprintText("\x01\xAB\xff"), "01:AB:FF");
    EXPECT_TRUE(SameFingerprint("01:AB:FF", "01abff"));
    EXPECT_FALSE(SameFingerprint("01:AB:FF", "01:AB:FE"));
    EXPECT_FALSE(SameFingerprint("", ""));
}

TEST(StreamScrambler, MatchesTheStoredFormAndRoundTrips) {
    // Written by the older program with the default key: these bytes must keep reading.
    EXPECT_EQ(HexFromBytes(Scramble("secret", kDefaultScramblerKey)), "096FE8371147");
    EXPECT_EQ(HexFromBytes(Scramble("Pa55 word!", 31467)), "2AC75D22CE011F7EF6D6");
    const std::string all = [] {
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += static_cast<char>(i);
        return bytes;
    }();
    for (std::uint16_t key : {0, 1, 31467, 65535})
        EXPECT_EQ(Unscramble(Scramble(all, key), key), all) << key;
    EXPECT_NE(Unscramble(Scramble("secret", 1), 2), "secret");
}

// A stand-in for the platform's protection: reversible, and visibly not the plain text.
std::string FakeProtect(std::string_view plain) {
    std::string bytes = "blob";
    for (char c : plain)
        bytes += static_cast<char>(c ^ 0x5A);
    return bytes;
}
std::optional<std::string> FakeUnprotect(std::string_view bytes) {
    if (bytes.substr(0, 4) != "blob") return std::nullopt;
    std::string plain;
    for (char c : bytes.substr(4))
        plain += static_cast<char>(c ^ 0x5A);
    return plain;
}

TEST(StoredPassword, ProtectedFormRoundTripsAndNeverHoldsThePlainText) {
    for (const char* password : {"s3cret", "with space", "\xC3\xA9t\xC3\xA9", "P:00"}) {
        const std::string stored = StorePassword(password, FakeProtect);
        EXPECT_THAT(stored, Not(HasSubstr(password)));
        EXPECT_EQ(stored.substr(0, 2), "P:");
        EXPECT_EQ(ReadStoredPassword(stored, FakeUnprotect, kDefaultScramblerKey), password);
    }
    EXPECT_EQ(StorePassword("", FakeProtect), "");
    EXPECT_EQ(ReadStoredPassword("", FakeUnprotect, kDefaultScramblerKey), "");
}

TEST(StoredPassword, OlderScrambledFormIsRead) {
    EXPECT_EQ(ReadStoredPassword("096FE8371147", FakeUnprotect, kDefaultScramblerKey), "secret");
    EXPECT_EQ(ReadStoredPassword(StoreScrambledPassword("old one", 777), FakeUnprotect, 777),
              "old one");
}

TEST(StoredPassword, DamagedValuesGiveSomeTextNeverAnError) {
    EXPECT_NE(ReadStoredPassword("zz-not-hex", FakeUnprotect, kDefaultScramblerKey), "secret");
    EXPECT_EQ(ReadStoredPassword("096FE837114", FakeUnprotect, kDefaultScramblerKey), "secre");
    EXPECT_EQ(ReadStoredPassword("P:0102", FakeUnprotect, kDefaultScramblerKey), "");
}

} // namespace
} // namespace pictoraft::ftp
