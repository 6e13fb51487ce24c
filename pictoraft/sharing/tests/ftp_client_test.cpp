#include "pictoraft/sharing/ftp_client.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/preview_download.h"
#include "pictoraft/sharing/tests/scripted_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace pictoraft::ftp {
namespace {

using test::ScriptedServer;
using test::ScriptedTls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

// A small well-behaved server: user "anna" with password "s3cret", folders "/" and
// "/pics", files kept in a map.
struct Fixture : ::testing::Test {
    ScriptedServer server;
    FtpClient client{server};
    std::map<std::string, std::string> files{{"a.jpg", "AAAA"}, {"b.txt", "B"}};

    Fixture() {
        server.answer = [this](const std::string& command) { return Answer(command); };
    }

    std::string Answer(const std::string& command) {
        const std::string verb = command.substr(0, command.find(' '));
        const std::string argument =
            command.size() > verb.size() ? command.substr(verb.size() + 1) : "";
        if (verb == "USER")
            return argument == "anna" ? "331 Password required.\r\n" : "530 No.\r\n";
        if (verb == "PASS")
            return argument == "s3cret" ? "230 Logged in.\r\n" : "530 Authentication failed.\r\n";
        if (verb == "TYPE") return "200 Type set to: Binary.\r\n";
        if (verb == "CWD")
            return argument == "/" || argument == "/pics" ? "250 Directory changed.\r\n"
                                                          : "550 No such file or directory.\r\n";
        if (verb == "PORT") return "200 Active data connection established.\r\n";
        if (verb == "EPSV")
            return knowsEpsv ? "229 Entering Extended Passive Mode (|||5002|)\r\n"
                             : "500 Command \"EPSV\" not understood.\r\n";
        // An address other than the control connection's: it must not be followed.
        if (verb == "PASV") return "227 Entering Passive Mode (10,9,8,7,19,138).\r\n";
        if (verb == "AUTH")
            return argument == "TLS" ? "234 AUTH TLS successful.\r\n" : "504 No.\r\n";
        if (verb == "PBSZ" || verb == "PROT") return "200 OK.\r\n";
        if (verb == "NLST") {
            server.download.clear();
            for (const auto& [name, bytes] : files)
                server.download += name + "\r\n";
            return "150 File status okay.\r\n226 Transfer complete.\r\n";
        }
        if (verb == "SIZE") {
            const auto file = files.find(argument);
            return file == files.end() ? "550 No such file.\r\n"
                                       : "213 " + std::to_string(file->second.size()) + "\r\n";
        }
        if (verb == "DELE")
            return files.erase(argument) ? "250 File removed.\r\n" : "550 No such file.\r\n";
        if (verb == "RETR") {
            const auto file = files.find(argument);
            if (file == files.end()) return "550 No such file.\r\n";
            server.download = file->second;
            return server.breakData ? "150 Opening.\r\n426 Connection closed; transfer aborted.\r\n"
                                    : "150 Opening.\r\n226 Transfer complete.\r\n";
        }
        if (verb == "STOR") {
            stored = argument;
            return server.breakData ? "150 Opening.\r\n426 Connection closed; transfer aborted.\r\n"
                                    : "150 Opening.\r\n226 Transfer complete.\r\n";
        }
        if (verb == "QUIT") return "221 Goodbye.\r\n";
        return "500 Command not understood.\r\n";
    }

    std::string stored;
    bool knowsEpsv = true;
};

TEST_F(Fixture, LogsOnWithUserPasswordAndBinaryType) {
    client.Connect("ftp.example", 21, "anna", "s3cret");
    EXPECT_TRUE(client.Connected());
    EXPECT_THAT(server.commands, ElementsAre("USER anna", "PASS s3cret", "TYPE I"));
}

TEST_F(Fixture, SkipsPasswordWhenTheServerDoesNotAskForIt) {
    server.answer = [](const std::string& command) {
        return command.rfind("USER", 0) == 0 ? "230 Welcome.\r\n" : "200 OK.\r\n";
    };
    server.greeting = "220-Welcome\r\n220-to the server\r\n220 Ready.\r\n";
    client.Connect("h", 21, "anonymous", "x");
    EXPECT_THAT(server.commands, ElementsAre("USER anonymous", "TYPE I"));
}

TEST_F(Fixture, LogOnFailureGivesTheReplyTextAndLeavesTheConnectionClosed) {
    try {
        client.Connect("h", 21, "anna", "wrong");
        FAIL() << "log-on accepted";
    } catch (const FtpReplyError& error) {
        EXPECT_EQ(error.code(), 530);
        EXPECT_STREQ(error.what(), "Authentication failed.");
    }
    EXPECT_FALSE(client.Connected());

    server.refuseConnection = true;
    EXPECT_THROW(client.Connect("h", 21, "anna", "s3cret"), FtpError);
    EXPECT_FALSE(client.Connected());

    server.refuseConnection = false;
    server.greeting = "421 Too many users.\r\n";
    EXPECT_THROW(client.Connect("h", 21, "anna", "s3cret"), FtpReplyError);
    EXPECT_FALSE(client.Connected());
}

TEST_F(Fixture, ChangeDirAcceptsTwoHundredAndTwoFifty) {
    client.Connect("h", 21, "anna", "s3cret");
    client.ChangeDir("/pics");
    server.answer = [](const std::string&) { return "200 OK.\r\n"; };
    client.ChangeDir("/other");
    server.answer = [](const std::string&) { return "550 No such file or directory.\r\n"; };
    try {
        client.ChangeDir("/missing");
        FAIL();
    } catch (const FtpReplyError& error) {
        EXPECT_STREQ(error.what(), "No such file or directory.");
    }
    EXPECT_TRUE(client.Connected()); // a refused folder keeps the connection
}

// Passive unless asked for active; EPSV, then PASV for good once EPSV is unknown; the
// data connection always goes to the control connection's peer.
TEST_F(Fixture, DataConnectionsArePassiveUnlessActiveIsAsked) {
    struct Case {
        bool active;
        bool knowsEpsv;
        std::vector<std::string> dataCommands; // of two listings, between TYPE I and NLST
    };
    const Case cases[] = {
        {false, true, {"EPSV", "NLST", "EPSV", "NLST"}},
        {false, false, {"EPSV", "PASV", "NLST", "PASV", "NLST"}},
        {true, true, {"PORT 127,0,0,1,19,137", "NLST", "PORT 127,0,0,1,19,137", "NLST"}},
    };
    files["C.JPG"] = "C";
    for (const Case& test : cases) {
        knowsEpsv = test.knowsEpsv;
        server.commands.clear();
        server.dataHosts.clear();
        ConnectionOptions options;
        options.activeMode = test.active;
        client.Connect("h", 21, "anna", "s3cret", options);
        EXPECT_THAT(client.NameList(), ElementsAre("C.JPG", "a.jpg", "b.txt"));
        EXPECT_EQ(client.NameList().size(), 3u);
        const std::vector<std::string> data(server.commands.begin() + 3, server.commands.end());
        EXPECT_EQ(data, test.dataCommands) << test.active << test.knowsEpsv;
        const std::vector<std::string> passiveHosts{"192.0.2.7", "192.0.2.7"};
        EXPECT_EQ(server.dataHosts, test.active ? std::vector<std::string>() : passiveHosts);
    }
    // A passive reply without a port the client can read fails the command.
    server.answer = [this](const std::string& command) {
        return command == "EPSV" ? "229 Entering Extended Passive Mode (|||0|)\r\n"
                                 : Answer(command);
    };
    client.Connect("h", 21, "anna", "s3cret");
    EXPECT_THROW(client.NameList(), FtpError);
}

TEST(CertificateError, ShowsTheFingerprintInLinesOf16Bytes) {
    std::string fingerprint;
    for (int i = 0; i < 32; ++i) {
        if (i) fingerprint += ':';
        fingerprint += i < 16 ? "AA" : "BB";
    }
    const FtpCertificateError error("h", {"it is odd", "CN=s", "CN=i", fingerprint});
    std::string expected = "fingerprint:\r\n";
    expected.append(fingerprint, 0, 47).append("\r\n").append(fingerprint, 48);
    EXPECT_THAT(error.what(), HasSubstr(expected));
    EXPECT_EQ(std::string(error.what()).substr(std::string(error.what()).size() - 47),
              fingerprint.substr(48));
    EXPECT_EQ(error.facts().fingerprint, fingerprint);
}

TEST(PassiveReplies, YieldThePortOnly) {
    EXPECT_EQ(ParseEpsvPort("Entering Extended Passive Mode (|||6446|)"), 6446);
    EXPECT_EQ(ParseEpsvPort("Extended Passive (!!!65535!)"), 65535);
    for (const char* bad : {"(|||0|)", "(|||65536|)", "(||6446|)", "(|||6446)", "(|||x|)",
                            "(|||123456|)", "no port", "(|||6446!)"})
        EXPECT_EQ(ParseEpsvPort(bad), -1) << bad;
    EXPECT_EQ(ParsePasvPort("Entering Passive Mode (10,9,8,7,19,138)."), 5002);
    EXPECT_EQ(ParsePasvPort("Entering Passive Mode 127,0,0,1,4,1"), 1025);
    for (const char* bad :
         {"(10,9,8,7,19)", "(10,9,8,7,256,1)", "(1,2,3,4,0,0)", "none", "(10,9,8,7,1234,1)"})
        EXPECT_EQ(ParsePasvPort(bad), -1) << bad;
}

// The log-on goes encrypted: only AUTH TLS crosses in the clear, and every data
// connection is secured too.
TEST_F(Fixture, TlsSecuresTheControlConnectionBeforeTheLogOnAndEveryDataConnection) {
    ScriptedTls tls(server);
    std::vector<std::string> checked;
    tls.check = [&](const std::string& host, const std::string& trusted) {
        checked.push_back(host + "/" + trusted);
    };
    FtpClient secure(server, {}, &tls);
    ConnectionOptions options;
    options.tls = true;
    options.trustedFingerprint = "AB:CD";
    secure.Connect("ftp.example", 21, "anna", "s3cret", options);
    EXPECT_THAT(server.commands,
                ElementsAre("AUTH TLS", "PBSZ 0", "PROT P", "USER anna", "PASS s3cret", "TYPE I"));
    EXPECT_THAT(server.clearCommands, ElementsAre("AUTH TLS"));
    EXPECT_EQ(secure.Retrieve("a.jpg"), "AAAA");
    EXPECT_TRUE(server.dataSecured);
    EXPECT_THAT(checked, ElementsAre("ftp.example/AB:CD", "ftp.example/AB:CD"));
    options.activeMode = true;
    secure.Connect("ftp.example", 21, "anna", "s3cret", options);
    EXPECT_EQ(secure.Retrieve("a.jpg"), "AAAA");
    EXPECT_TRUE(server.dataSecured);
    options.activeMode = false;

    // A certificate refused: the error goes on, the connection is closed.
    tls.check = [](const std::string& host, const std::string&) {
        throw FtpCertificateError(host, {"it is not trusted", "CN=x", "CN=y", "01:02"});
    };
    try {
        secure.Connect("ftp.example", 21, "anna", "s3cret", options);
        FAIL() << "an untrusted certificate was taken";
    } catch (const FtpCertificateError& error) {
        EXPECT_EQ(error.facts().fingerprint, "01:02");
        EXPECT_THAT(error.what(), HasSubstr("SHA-256 fingerprint:\r\n01:02"));
    }
    EXPECT_FALSE(secure.Connected());

    // No TLS on the server, replies slipped in before the handshake, no TLS layer at all:
    // never a log-on in the clear.
    tls.check = nullptr;
    const std::string refusals[] = {"500 AUTH not understood.\r\n",
                                    "234 Go ahead.\r\n230 Logged in.\r\n"};
    for (const std::string& refusal : refusals) {
        server.answer = [&](const std::string& command) {
            return command == "AUTH TLS" ? refusal : Answer(command);
        };
        server.commands.clear();
        EXPECT_THROW(secure.Connect("ftp.example", 21, "anna", "s3cret", options), FtpError);
        EXPECT_THAT(server.commands, ElementsAre("AUTH TLS"));
        EXPECT_FALSE(secure.Connected());
    }
    server.commands.clear();
    EXPECT_THROW(client.Connect("ftp.example", 21, "anna", "s3cret", options), FtpError);
    EXPECT_TRUE(server.commands.empty());
}

TEST_F(Fixture, SizeIsMinusOneUnlessTheReplyIs213WithANumber) {
    client.Connect("h", 21, "anna", "s3cret");
    EXPECT_EQ(client.Size("a.jpg"), 4);
    EXPECT_EQ(client.Size("missing.jpg"), -1);
    for (const char* reply : {"213 12x\r\n", "213 \r\n", "250 12\r\n", "213-12\r\n213 end\r\n"}) {
        server.answer = [reply](const std::string&) { return std::string(reply); };
        EXPECT_EQ(client.Size("a.jpg"), -1) << reply;
    }
    EXPECT_TRUE(client.Connected());
}

TEST_F(Fixture, StoresRetrievesAndDeletes) {
    client.Connect("h", 21, "anna", "s3cret");
    const std::string picture("\xFF\xD8\x00\r\n\x1A binary \xFF\xD9", 16);
    client.Store("new.jpg", picture);
    EXPECT_EQ(stored, "new.jpg");
    EXPECT_EQ(server.uploaded, picture);

    files["new.jpg"] = picture;
    EXPECT_EQ(client.Retrieve("new.jpg"), picture);
    client.Delete("new.jpg");
    EXPECT_EQ(files.count("new.jpg"), 0u);
    EXPECT_THROW(client.Delete("new.jpg"), FtpReplyError);
    EXPECT_THROW(client.Retrieve("new.jpg"), FtpReplyError);
}

TEST_F(Fixture, ABrokenDataConnectionFailsThatTransferOnlyAndKeepsRepliesInStep) {
    client.Connect("h", 21, "anna", "s3cret");
    server.breakData = true;
    EXPECT_THROW(client.Retrieve("a.jpg"), FtpError);
    EXPECT_THROW(client.Store("x.jpg", "0123456789"), FtpError);
    server.breakData = false;
    // The 426 that followed each break was read with it: the next reply is SIZE's own.
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.Size("a.jpg"), 4);
}

TEST_F(Fixture, TooLongReplyLineIsAnErrorNotCut) {
    client.Connect("h", 21, "anna", "s3cret");
    server.answer = [](const std::string&) {
        return "250 " + std::string(kMaxLineLength, 'x') + "\r\n";
    };
    try {
        client.ChangeDir("/pics");
        FAIL() << "a cut line was accepted";
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), HasSubstr("line length"));
    }
    EXPECT_FALSE(client.Connected());
}

// A hostile server: more than the client takes, in every place it can say it. Each
// command fails with a message, the connection goes, and the client stops reading
// soon after the limit instead of holding what the server sends.
TEST_F(Fixture, AnEndlessMultiLineReplyStopsAtItsLimit) {
    server.chunk = 64 * 1024;
    std::string greeting = "220-Welcome\r\n";
    while (greeting.size() < 3 * kMaxReplyBytes)
        greeting += "220-" + std::string(70, 'x') + "\r\n";
    server.greeting = greeting + "220 Ready.\r\n";
    try {
        client.Connect("h", 21, "anna", "s3cret");
        FAIL() << "a 3 MB greeting was taken";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("1 MB"));
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_LE(server.controlDelivered, kMaxReplyBytes + server.chunk);
}

// A client's own reply limit holds on every connection, not only until the first.
TEST_F(Fixture, AReplyLimitGivenToTheClientHoldsOnEveryConnection) {
    FtpLimits limits;
    limits.replyBytes = 200;
    FtpClient small(server, limits);
    server.greeting = "220-" + std::string(300, 'x') + "\r\n220 Ready.\r\n";
    for (int connection = 0; connection < 2; ++connection) {
        EXPECT_THROW(small.Connect("h", 21, "anna", "s3cret"), FtpLimitError);
        EXPECT_FALSE(small.Connected());
    }
}

TEST_F(Fixture, ListingsStopAtTheirByteAndNameLimits) {
    server.chunk = 64 * 1024;
    client.Connect("h", 21, "anna", "s3cret");
    // 17 MB of names: past 16 MB the listing fails, whatever the count.
    std::string huge;
    while (huge.size() <= 17 * 1024 * 1024)
        huge += std::string(200, 'n') + ".jpg\r\n";
    server.answer = [&](const std::string& command) {
        if (command == "NLST") server.download = huge;
        return command == "NLST" ? "150 Here.\r\n226 Done.\r\n" : Answer(command);
    };
    try {
        client.NameList();
        FAIL() << "a 17 MB listing was taken";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("16 MB"));
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_LE(server.dataDelivered, 16u * 1024 * 1024 + server.chunk);

    // 100,000 names pass, one more does not.
    std::string names;
    for (int i = 0; i < 100'000; ++i)
        names += std::to_string(i) + ".jpg\r\n";
    for (const bool oneMore : {false, true}) {
        huge = names + (oneMore ? "last.jpg\r\n" : "");
        server.answer = [&](const std::string& command) {
            if (command == "NLST") server.download = huge;
            return command == "NLST" ? "150 Here.\r\n226 Done.\r\n" : Answer(command);
        };
        client.Connect("h", 21, "anna", "s3cret");
        if (oneMore) {
            EXPECT_THROW(client.NameList(), FtpLimitError);
            EXPECT_FALSE(client.Connected());
        } else {
            EXPECT_EQ(client.NameList().size(), 100'000u);
            EXPECT_TRUE(client.Connected());
        }
    }
}

TEST_F(Fixture, PreviewsStopAtThePictureLimits) {
    server.chunk = 64 * 1024;
    client.Connect("h", 21, "anna", "s3cret");
    // A frame header claiming 65500 x 65500 pixels, then 8 MB: refused at the header.
    const std::string claim = "\xFF\xD8\xFF\xE0\x00\x04JF\xFF\xC0\x00\x11\x08\xFF\xDC\xFF\xDC\x03"s;
    files["huge.jpg"] = claim + std::string(8 * 1024 * 1024, '\0');
    try {
        DownloadPreview(client, "huge.jpg");
        FAIL() << "a picture of 65500 x 65500 pixels was downloaded";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("65500 x 65500 pixels"));
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_LE(server.dataDelivered, server.chunk);

    // Past the byte limit, whatever the bytes are.
    client.Connect("h", 21, "anna", "s3cret");
    server.dataDelivered = 0;
    files["long.jpg"] = std::string(1024 * 1024, 'x');
    EXPECT_THROW(DownloadPreview(client, "long.jpg", PreviewLimits{300 * 1024, 1000}),
                 FtpLimitError);
    EXPECT_FALSE(client.Connected());
    EXPECT_LT(server.dataDelivered, 300u * 1024 + server.chunk);

    // Within both, the bytes come back and the connection stays.
    client.Connect("h", 21, "anna", "s3cret");
    files["fits.jpg"] = claim.substr(0, 12) + "\x08\x00\x64\x00\xC8\x03rest"s; // 200 x 100
    EXPECT_EQ(DownloadPreview(client, "fits.jpg", PreviewLimits{1000, 200 * 100}),
              files["fits.jpg"]);
    EXPECT_THROW(DownloadPreview(client, "fits.jpg", PreviewLimits{1000, 200 * 100 - 1}),
                 FtpLimitError);
}

TEST(ClaimedJpegSize, ReadsTheFrameHeaderOnceItHasArrived) {
    const std::string stream =
        "\xFF\xD8\xFF\xE1\x00\x06"s + "Exif" + "\xFF\xFF\xC2\x00\x11\x08\x01\x02\x03\x04"s;
    std::uint32_t width = 0, height = 0;
    for (std::size_t length = 0; length < stream.size(); ++length)
        EXPECT_FALSE(ClaimedJpegSize(stream.substr(0, length), width, height)) << length;
    ASSERT_TRUE(ClaimedJpegSize(stream, width, height));
    EXPECT_EQ(height, 0x0102u);
    EXPECT_EQ(width, 0x0304u);
    EXPECT_FALSE(ClaimedJpegSize("BM not a jpeg at all", width, height));
    EXPECT_FALSE(ClaimedJpegSize("\xFF\xD8\xFF\xDA\x00\x08"s, width, height));
}

TEST_F(Fixture, AnOverLongServerNameIsRefusedWithAShortMessage) {
    const std::string name(20'000, 'h');
    try {
        client.Connect(name, 21, "anna", "s3cret");
        FAIL() << "a 20,000-character server name was used";
    } catch (const FtpError& error) {
        EXPECT_LT(std::string(error.what()).size(), 200u) << error.what();
        EXPECT_THAT(error.what(), HasSubstr("20000 characters"));
    }
    EXPECT_EQ(server.connections, 0);
    client.Connect(std::string(253, 'h'), 21, "anna", "s3cret");
    EXPECT_TRUE(client.Connected());
}

TEST_F(Fixture, ServerClosingTheConnectionIsNoticedAtTheNextCommand) {
    client.Connect("h", 21, "anna", "s3cret");
    server.answer = [](const std::string&) { return std::string(); };
    EXPECT_THROW(client.ChangeDir("/pics"), FtpError);
    EXPECT_FALSE(client.Connected());
    EXPECT_THROW(client.NameList(), FtpError);
}

TEST_F(Fixture, NamesWithLineBreaksNeverReachTheServer) {
    client.Connect("h", 21, "anna", "s3cret");
    const std::size_t before = server.commands.size();
    EXPECT_THROW(client.Delete("a.jpg\r\nDELE b.txt"), FtpError);
    EXPECT_THROW(client.Retrieve(std::string("a\0b", 3)), FtpError);
    EXPECT_EQ(server.commands.size(), before);
    EXPECT_EQ(files.count("b.txt"), 1u);
}

TEST_F(Fixture, QuitSaysGoodbyeAndDropsEvenWhenTheServerIsGone) {
    client.Connect("h", 21, "anna", "s3cret");
    client.Quit();
    EXPECT_EQ(server.commands.back(), "QUIT");
    EXPECT_FALSE(client.Connected());
    client.Quit(); // closed already: nothing happens

    client.Connect("h", 21, "anna", "s3cret");
    server.answer = [](const std::string&) { return std::string(); };
    client.Quit();
    EXPECT_FALSE(client.Connected());

    // At close the answer is not awaited: the command goes out, the connection goes.
    server.answer = [this](const std::string& command) { return Answer(command); };
    client.Connect("h", 21, "anna", "s3cret");
    server.answer = [](const std::string&) { return std::string("221 Bye.\r\n"); };
    server.commands.clear();
    client.Quit(false);
    EXPECT_THAT(server.commands, ElementsAre("QUIT"));
    EXPECT_FALSE(client.Connected());
}

TEST_F(Fixture, ErrorsNeverCarryThePassword) {
    server.answer = [](const std::string& command) {
        return command.rfind("USER", 0) == 0 ? "331 Password required.\r\n"
                                             : "530 Login incorrect.\r\n";
    };
    try {
        client.Connect("h", 21, "anna", "Hunter2!");
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), Not(HasSubstr("Hunter2!")));
    }
}

} // namespace
} // namespace pictoraft::ftp
