#include "pictoraft/sharing/update_rule.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr wchar_t kLatest[] = L"You appear to have the latest version";

TEST(UpdateRule, ANewerServerNumberPointsToTheDownload) {
    const struct {
        const wchar_t* own;
        const wchar_t* newest;
        const wchar_t* expected;
    } cases[] = {
        {L"411", L"412", L"pictoraft has been updated.  Download from:\r\nhttp://example/new"},
        {L"411", L"411", kLatest},
        {L"411", L"300", kLatest},
        {L"411", L"four hundred", kLatest}, // not a number: 0
        {L"411", L"", kLatest},             // no section or key
        {L"411", L"0x200", L"pictoraft has been updated.  Download from:\r\nhttp://example/new"},
        {L"-5", L"0", L"pictoraft has been updated.  Download from:\r\nhttp://example/new"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictoraft::UpdateMessage(c.own, c.newest, L"http://example/new"), c.expected)
            << static_cast<const void*>(c.own) << " " << static_cast<const void*>(c.newest);
}

TEST(UpdateRule, AnOwnNumberThatIsNotDecimalIsAnErrorNamingIt) {
    for (const wchar_t* own : {L"", L"4.1.1", L"0x19B", L"411 ", L"99999999999"}) {
        try {
            pictoraft::UpdateMessage(own, L"412", L"");
            ADD_FAILURE() << "no error for " << static_cast<const void*>(own);
        } catch (const std::invalid_argument& error) {
            std::string text;
            for (const wchar_t* c = own; *c; ++c)
                text += static_cast<char>(*c);
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

} // namespace
