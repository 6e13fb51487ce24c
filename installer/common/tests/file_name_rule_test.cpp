#include "installer/common/file_name_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(FileNameRule, RefusesWhatWindowsWouldNotStoreUnderThatName) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"photo.jpg", true},
        {"holiday 2024.JPG", true},
        {"dots...jpg", true},
        {"a..b.jpg", true},
        {".jpg", true},
        {"caf\xC3\xA9.jpg", true}, // UTF-8
        {"caf\xE9.jpg", true},     // Windows-1252
        {"COM0.jpg", true},
        {"console.jpg", true},
        {"lpt10.jpg", true},
        {"nully.jpg", true},
        {"my.con", true},
        {"", false},
        {".", false},
        {"..", false},
        // devices in any case and with any extension
        {"NUL.jpg", false},
        {"con.jpg", false},
        {"Aux.tar.gz", false},
        {"COM1.jpg", false},
        {"lpt9", false},
        {"PRN .jpg", false},
        {"conout$.jpg", false},
        {"COM\xB9.jpg", false},
        {"LPT\xC2\xB2.jpg", false},
        // control characters, DEL included
        {std::string("a\0b.jpg", 7), false},
        {"tab\t.jpg", false},
        {"line\nbreak.jpg", false},
        {"del\x7F.jpg", false},
        // separators, drives, streams and the characters Windows refuses
        {"..\\escaped.jpg", false},
        {"sub/x.jpg", false},
        {"C:x.jpg", false},
        {"x.jpg:stream", false},
        {"a<b.jpg", false},
        {"what?.jpg", false},
        {"star*.jpg", false},
        {"pipe|.jpg", false},
        {"quote\".jpg", false},
        // trailing dots and spaces
        {"photo.jpg.", false},
        {"photo.jpg ", false},
        {"photo...", false},
    };
    for (const auto& c : cases) {
        const auto problem = FileNameProblem(c.name);
        EXPECT_EQ(!problem, c.plain) << '"' << c.name << "\": " << problem.value_or("accepted");
    }
}

} // namespace
} // namespace installer
