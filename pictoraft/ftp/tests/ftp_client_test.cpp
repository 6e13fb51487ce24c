#include "pictoraft/ftp/ftp_client.h"
#include "pictoraft/ftp/ftp_error.h"
#include "pictoraft/ftp/tests/scripted_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace pictoraft::ftp {
namespace {

using test::ScriptedServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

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

TEST_F(Fixture, NameListAnnouncesAnActivePortAndReturnsTheServerOrder) {
    client.Connect("h", 21, "anna", "s3cret");
    files["C.JPG"] = "C";
    EXPECT_THAT(client.NameList(), ElementsAre("C.JPG", "a.jpg", "b.txt"));
    EXPECT_THAT(server.commands, ::testing::Contains("PORT 127,0,0,1,19,137"));
    EXPECT_EQ(server.commands.back(), "NLST");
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
