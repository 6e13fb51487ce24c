#include "win32/text.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr UINT kThrow = WM_APP + 1;
constexpr UINT kAnswer = WM_APP + 2;

class RecordingWindow : public win32::Window {
public:
    explicit RecordingWindow(std::string failCreateWith = {})
        : failCreateWith_(std::move(failCreateWith)) {
        win32::WindowClass windowClass;
        windowClass.name = L"RecordingWindow";
        win32::WindowPlacement placement;
        placement.caption = L"Recording";
        placement.x = placement.y = 10;
        placement.width = placement.height = 200;
        Create(::GetModuleHandleW(nullptr), windowClass, placement);
    }
    ~RecordingWindow() override {
        if (handle()) ::DestroyWindow(handle());
    }

    HWND handleSeenAtCreate = nullptr;
    bool destroyedCalled = false;
    std::string errorText;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            handleSeenAtCreate = handle();
            if (!failCreateWith_.empty()) throw std::runtime_error(failCreateWith_);
            return 0;
        case kThrow:
            throw std::runtime_error(errorText);
        case kAnswer:
            return 42;
        }
        return DefaultHandling(message, wParam, lParam);
    }
    void WindowDestroyed() override { destroyedCalled = true; }

private:
    std::string failCreateWith_;
};

struct ReporterScope {
    explicit ReporterScope(win32::ErrorReporter reporter) {
        win32::SetErrorReporter(std::move(reporter));
    }
    ~ReporterScope() { win32::SetErrorReporter(nullptr); }
};

TEST(Window, IsBoundBeforeCreateAndUnboundAfterDestruction) {
    RecordingWindow window;
    ASSERT_TRUE(window.handle());
    EXPECT_EQ(window.handleSeenAtCreate, window.handle());
    EXPECT_EQ(::SendMessageW(window.handle(), kAnswer, 0, 0), 42);

    HWND raw = window.handle();
    ::DestroyWindow(raw);
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_TRUE(window.destroyedCalled);
    EXPECT_FALSE(::IsWindow(raw));
}

TEST(Window, ExceptionInCreateFailsCreationWithItsMessage) {
    try {
        RecordingWindow window("no room for the list");
        FAIL() << "creation should have failed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no room for the list");
    }
}

TEST(Window, ExceptionInHandlerReachesTheReporterAndTheWindowCarriesOn) {
    HWND reportedOwner = nullptr;
    std::string reported;
    ReporterScope scope([&](HWND owner, const std::string& message) {
        reportedOwner = owner;
        reported = message;
    });
    RecordingWindow window;
    window.errorText = "Cannot open file";
    EXPECT_EQ(::SendMessageW(window.handle(), kThrow, 0, 0), 0);
    EXPECT_EQ(reported, "Cannot open file");
    EXPECT_EQ(reportedOwner, window.handle());
    EXPECT_EQ(::SendMessageW(window.handle(), kAnswer, 0, 0), 42);
}

// The text of a message box as the user sees it, read from the real box by another
// thread, which then presses OK.
std::wstring ReadBoxAndPressOk(const wchar_t* caption) {
    std::wstring text;
    for (int attempt = 0; attempt < 500 && text.empty(); ++attempt) {
        HWND box = ::FindWindowW(L"#32770", caption);
        if (box) {
            HWND label = ::GetDlgItem(box, 0xFFFF);
            wchar_t buffer[512] = {};
            ::GetWindowTextW(label, buffer, 512);
            text = buffer;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        } else {
            ::Sleep(20);
        }
    }
    return text;
}

TEST(Window, AccentedAndJapaneseNamesSurviveTheErrorBox) {
    ReporterScope scope([](HWND owner, const std::string& message) {
        ::MessageBoxW(owner, win32::WideFromUtf8(message).c_str(), L"Window test",
                      MB_OK | MB_ICONERROR);
    });
    RecordingWindow window;
    window.errorText = "Cannot open file C:\\Fotos\\Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.jpg";
    std::wstring shown;
    std::thread reader([&] { shown = ReadBoxAndPressOk(L"Window test"); });
    ::SendMessageW(window.handle(), kThrow, 0, 0);
    reader.join();
    EXPECT_EQ(shown, L"Cannot open file C:\\Fotos\\Caf\u00E9 \u65E5\u672C.jpg");
}

TEST(Window, OneErrorBoxAtATime) {
    int reports = 0;
    RecordingWindow window;
    window.errorText = "again";
    ReporterScope scope([&](HWND owner, const std::string&) {
        ++reports;
        // The box's own message loop lets the failing handler run again.
        ::SendMessageW(owner, kThrow, 0, 0);
    });
    ::SendMessageW(window.handle(), kThrow, 0, 0);
    EXPECT_EQ(reports, 1);
}

TEST(WaitCursor, RestoresThePreviousCursorOnEveryPath) {
    HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    ::SetCursor(arrow);
    try {
        win32::WaitCursor outer;
        EXPECT_EQ(::GetCursor(), wait);
        {
            win32::WaitCursor inner;
            EXPECT_TRUE(win32::WaitCursor::Active());
        }
        EXPECT_EQ(::GetCursor(), wait) << "an inner guard must not end the outer hourglass";
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_FALSE(win32::WaitCursor::Active());
}

TEST(Text, ConversionsRoundTrip) {
    const std::string utf8 = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\xB7";
    const std::wstring wide = win32::WideFromUtf8(utf8);
    EXPECT_EQ(wide, L"Caf\u00E9 \u65E5\u672C \U0001F4F7");
    EXPECT_EQ(win32::Utf8FromWide(wide), utf8);
    EXPECT_EQ(win32::WideFromUtf8(""), L"");
    // A broken sequence becomes the replacement character, not a truncated text.
    EXPECT_EQ(win32::WideFromUtf8("a\xC3("), L"a\uFFFD(");

    // Wine's default system code page is Windows-1252, as on a western Windows.
    ASSERT_EQ(::GetACP(), 1252u);
    EXPECT_EQ(win32::WideFromAnsi("Caf\xE9"), L"Caf\u00E9");
    EXPECT_EQ(win32::AnsiFromWide(L"Caf\u00E9"), "Caf\xE9");
    EXPECT_EQ(win32::AnsiFromWide(L"\u65E5"), "?");
}

} // namespace
