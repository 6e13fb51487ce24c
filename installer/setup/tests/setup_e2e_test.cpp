// setupstub driven as a user drives it: the demo installer built by mksetup, and
// installers built here to fail in one way each.
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/tests/wizard_driver.h"
#include "testing/system_snapshot.h"
#include "testing/ui_automation.h"
#include "testing/windows_release.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testing_ui;
using namespace installer::control_id;
using installer::test_support::ShownPage;
using installer::test_support::WizardItem;
using installer::test_support::WizardPage;
namespace fixture = installer::test_support;

const std::wstring kDemo = SETUP_DEMO_EXE;
const std::wstring kWizardCaption = L"Demo 1.0 Setup";

void Screenshot(const std::wstring& name) {
    // Painting comes after every other message: give the program time to finish it.
    ::Sleep(500);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(SaveScreenshot(std::wstring(SCREENSHOT_DIR) + L"/" + name + L".png"))
        << "screenshot";
}

HWND FindTopLevel(const Program& program, const std::wstring& className) {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelWindows(program.id()))
            if (::IsWindowVisible(window) && ClassName(window) == className) {
                found = window;
                return true;
            }
        return false;
    });
    return found;
}

void ExpectRect(HWND control, HWND reference, RECT expected, const char* what) {
    ASSERT_TRUE(control) << what;
    const RECT rect = RectIn(control, reference);
    EXPECT_EQ(rect.left, expected.left) << what;
    EXPECT_EQ(rect.top, expected.top) << what;
    EXPECT_EQ(rect.right - rect.left, expected.right) << what << " width";
    EXPECT_EQ(rect.bottom - rect.top, expected.bottom) << what << " height";
}

bool WaitForPage(HWND wizard, int page) {
    return WaitFor([&] { return ShownPage(wizard) == page; });
}

// Starts the demo, answers the language dialog with Enter and returns the wizard.
HWND StartToWizard(Program& program) {
    HWND dialog = program.WaitForWindow(L"Language selection");
    if (!dialog) return nullptr;
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    return FindTopLevel(program, L"SetupWizard");
}

TEST(SetupLanguageDialog, GeometryPreselectionAndCancelQuestion) {
    Program program = Program::Start(kDemo);
    HWND dialog = program.WaitForWindow(L"Language selection");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ClientSize(dialog).cx, 329);
    EXPECT_EQ(ClientSize(dialog).cy, 112);
    const LONG style = ::GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_SYSMENU);

    ExpectRect(FindControl(dialog, kLanguagePicture), dialog, {10, 7, 32, 32}, "picture");
    ExpectRect(FindControl(dialog, kLanguagePrompt), dialog, {50, 9, 274, 42}, "prompt");
    ExpectRect(FindControl(dialog, kLanguageCancel), dialog, {74, 86, 89, 22}, "Cancel");
    ExpectRect(FindControl(dialog, kLanguageOk), dialog, {163, 86, 89, 22}, "OK");
    const RECT list = RectIn(FindControl(dialog, kLanguageList), dialog);
    EXPECT_EQ(list.left, 11);
    EXPECT_EQ(list.top, 55);
    EXPECT_EQ(list.right - list.left, 308);
    EXPECT_EQ(ReadText(FindControl(dialog, kLanguagePrompt)),
              L"Please choose your language from the list below. The installation will continue "
              L"with the selected language.");

    HWND combo = FindControl(dialog, kLanguageList);
    EXPECT_EQ(ComboEntries(combo), (std::vector<std::wstring>{L"English", L"Deutsch"}));
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SelectComboEntry(combo, 1);
    Screenshot(L"setup-language");

    Click(FindControl(dialog, kLanguageCancel));
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text,
              L"Are you sure you want to stop the installation now? Press 'No' to continue or "
              L"'Yes' to end this program. You can run this installer at a later time and "
              L"continue the installation procedure.");
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_QUESTION));
    PressButton(question, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(question.window); }));
    EXPECT_TRUE(IsVisible(dialog));
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);

    // Esc is the Cancel button: the same question.
    PressKey(combo, VK_ESCAPE);
    question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text.rfind(L"Are you sure you want to stop the installation now?", 0), 0u);
    PressButton(question, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(question.window); }));
    EXPECT_TRUE(IsVisible(dialog));

    Click(FindControl(dialog, kLanguageCancel));
    question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    PressButton(question, IDYES);
    EXPECT_EQ(program.WaitForExit(), 1602);
}

TEST(SetupWizard, WalksFromWelcomeToTheInstallationPage) {
    Program program = Program::Start(kDemo);
    HWND wizard = StartToWizard(program);
    ASSERT_TRUE(wizard);
    EXPECT_EQ(ReadText(wizard), kWizardCaption);
    EXPECT_EQ(ClientSize(wizard).cx, 489);
    EXPECT_EQ(ClientSize(wizard).cy, 356);
    HWND background = FindTopLevel(program, L"SetupBackground");
    ASSERT_TRUE(background);
    EXPECT_EQ(::GetWindow(wizard, GW_OWNER), background);
    EXPECT_TRUE(::IsZoomed(background));

    // Controls outside the pages.
    ExpectRect(FindControl(wizard, kPrevious), wizard, {220, 323, 85, 22}, "Previous");
    ExpectRect(FindControl(wizard, kNext), wizard, {305, 323, 85, 22}, "Next");
    ExpectRect(FindControl(wizard, kCancel), wizard, {395, 323, 85, 22}, "Cancel");
    ExpectRect(FindControl(wizard, kFullLine), wizard, {0, 310, 495, 3}, "full line");
    EXPECT_EQ(ReadText(FindControl(wizard, kNext)), L"Next >");
    EXPECT_EQ(ReadText(FindControl(wizard, kPrevious)), L"< Previous");
    EXPECT_EQ(ReadText(FindControl(wizard, kBandLabel)), L"Demo Setup");
    EXPECT_EQ(ReadText(FindControl(wizard, kWebsiteLink)), L"http://www.example.com/demo/");

    // Welcome.
    ASSERT_TRUE(WaitForPage(wizard, 0));
    EXPECT_FALSE(IsVisible(FindControl(wizard, kPrevious)));
    EXPECT_TRUE(IsVisible(FindControl(wizard, kWebsiteLink)));
    EXPECT_FALSE(IsVisible(FindControl(wizard, kBandLabel)));
    ExpectRect(WizardPage(wizard, 0), wizard, {0, 0, 491, 310}, "welcome page");
    ExpectRect(WizardItem(wizard, 0, kWelcomeTitle), wizard, {162, 26, 322, 89}, "welcome title");
    EXPECT_EQ(ReadText(WizardItem(wizard, 0, kWelcomeTitle)),
              L"Welcome to the installation of Demo version 1.0");
    EXPECT_EQ(ReadText(WizardItem(wizard, 0, kWelcomeCopyright)), L"(c) 2025 Example Software");
    Screenshot(L"setup-background-and-welcome");

    // Licence: Next waits for the box.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    ExpectRect(WizardPage(wizard, 1), wizard, {0, 0, 491, 305}, "licence page");
    ExpectRect(WizardItem(wizard, 1, kHeaderPicture), wizard, {0, 0, 500, 60}, "header");
    ExpectRect(WizardItem(wizard, 1, kLicenseFrame), wizard, {20, 125, 450, 145}, "licence box");
    ExpectRect(WizardItem(wizard, 1, kLicenseAgree), wizard, {20, 280, 450, 15}, "agree box");
    EXPECT_TRUE(IsVisible(FindControl(wizard, kBandLabel)));
    EXPECT_FALSE(IsEnabled(FindControl(wizard, kNext)));
    EXPECT_FALSE(ReadText(FindControl(WizardItem(wizard, 1, kLicenseFrame), kLicenseBox)).empty());
    Screenshot(L"setup-page1-licence");
    Click(WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));

    // Information, then back to the licence: the box is unchecked again.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 2));
    Screenshot(L"setup-page2-information");
    Click(FindControl(wizard, kPrevious));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    EXPECT_FALSE(IsChecked(WizardItem(wizard, 1, kLicenseAgree)));
    EXPECT_FALSE(IsEnabled(FindControl(wizard, kNext)));
    Click(WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 2));

    // Destination: the proposal and both space labels.
    PressKey(FindControl(wizard, kNext), VK_RETURN);
    ASSERT_TRUE(WaitForPage(wizard, 3));
    HWND field = WizardItem(wizard, 3, kDestinationField);
    EXPECT_EQ(ReadText(field), L"C:\\Program Files\\Demo\\");
    ExpectRect(field, wizard, {30, 145, 325, 20}, "destination field");
    ExpectRect(WizardItem(wizard, 3, kBrowse), wizard, {365, 145, 95, 20}, "Browse");
    ExpectRect(WizardItem(wizard, 3, kDestinationPicture), wizard, {15, 75, 32, 32},
               "folder picture");
    EXPECT_EQ(ReadText(WizardItem(wizard, 3, kNeededSpace)).rfind(L"Needed space: ", 0), 0u);
    EXPECT_EQ(ReadText(WizardItem(wizard, 3, kAvailableSpace)).rfind(L"Available space: ", 0), 0u);
    Screenshot(L"setup-page3-destination");

    // An empty destination or "/" is refused with text 65.
    TypeText(field, L"/");
    Click(FindControl(wizard, kNext));
    MessageBoxWindow warning = WaitForMessageBox(program.id(), L"Warning");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning.text, L"Please choose a valid path for installing the program.");
    EXPECT_TRUE(MessageBoxShowsIcon(warning, IDI_WARNING));
    PressButton(warning, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(warning.window); }));
    EXPECT_EQ(ShownPage(wizard), 3);
    TypeText(field, L"C:\\Demo Test\\");

    // Start menu.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 4));
    EXPECT_EQ(ReadText(WizardItem(wizard, 4, kGroupField)), L"Demo");
    ExpectRect(WizardItem(wizard, 4, kFolderList), wizard, {20, 150, 450, 115}, "folder list");
    // The two controls change one after the other in the wizard's handler: a look
    // from this process may fall between them, so the test waits for both.
    Click(WizardItem(wizard, 4, kNoGroup));
    EXPECT_TRUE(WaitFor([&] {
        return !IsEnabled(WizardItem(wizard, 4, kGroupField)) &&
               !IsEnabled(WizardItem(wizard, 4, kFolderList));
    }));
    Click(WizardItem(wizard, 4, kNoGroup));
    ASSERT_TRUE(WaitFor([&] {
        return IsEnabled(WizardItem(wizard, 4, kGroupField)) &&
               IsEnabled(WizardItem(wizard, 4, kFolderList));
    }));
    Screenshot(L"setup-page4-start-menu");

    // Tasks: one desktop and one quick-launch shortcut task in the demo.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 5));
    EXPECT_EQ(ReadText(WizardItem(wizard, 5, kDesktopShortcut)), L"Create Desktop shortcut");
    EXPECT_EQ(ReadText(WizardItem(wizard, 5, kQuickLaunchShortcut)),
              L"Create Quick-Launch shortcut");
    EXPECT_TRUE(IsChecked(WizardItem(wizard, 5, kDesktopShortcut)));
    Click(WizardItem(wizard, 5, kDesktopShortcut));
    ASSERT_TRUE(WaitFor([&] { return !IsChecked(WizardItem(wizard, 5, kDesktopShortcut)); }));
    Screenshot(L"setup-page5-tasks");

    // Review.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 6));
    // The rich-text box keeps its line ends as CR alone.
    std::wstring review = ReadText(FindControl(WizardItem(wizard, 6, kReviewFrame), kReviewBox));
    std::erase(review, L'\n');
    EXPECT_EQ(review,
              L"Instalation directory:\r     C:\\Demo Test\\\r\rStart menu group:\r     Demo\r\r"
              L"Additional tasks:\r     Quick-Launch shortcuts will be created\r");
    Screenshot(L"setup-page6-review");

    // Back through every page to the welcome page, and forward again.
    const int backwards[] = {5, 4, 3, 2, 1, 0};
    for (int page : backwards) {
        Click(FindControl(wizard, kPrevious));
        ASSERT_TRUE(WaitForPage(wizard, page)) << "back to " << page;
    }
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    Click(WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
    for (int page = 2; page <= 6; ++page) {
        Click(FindControl(wizard, kNext));
        ASSERT_TRUE(WaitForPage(wizard, page)) << "forward to " << page;
    }

    // Into the installation page, then the finish page once the run is over.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitFor([&] { return ShownPage(wizard) >= 7; }));
    ExpectRect(WizardItem(wizard, 7, kInstallProgress), wizard, {20, 105, 450, 20}, "progress bar");
    ExpectRect(WizardItem(wizard, 7, kInstallStatus), wizard, {20, 85, 450, 15}, "status line");
    ASSERT_TRUE(WaitForPage(wizard, 8));
    EXPECT_TRUE(IsVisible(FindControl(wizard, kFinish)));
    EXPECT_FALSE(IsVisible(FindControl(wizard, kCancel)));
    EXPECT_FALSE(IsVisible(FindControl(wizard, kPrevious)));
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)),
              L"The program was successfully installed. Press 'Finish' to close the wizard and "
              L"return to your desktop.");
    ExpectRect(WizardItem(wizard, 8, kLaunchBox), wizard, {164, 110, 315, 15}, "launch box");
    ExpectRect(WizardItem(wizard, 8, kDocumentationBox), wizard, {164, 135, 310, 15},
               "documentation");
    ExpectRect(WizardItem(wizard, 8, kReadmeBox), wizard, {164, 160, 310, 15}, "read-me box");
    ExpectRect(WizardItem(wizard, 8, kWebsiteBox), wizard, {164, 185, 315, 15}, "website box");
    installer::test_support::EndNotepads();
    Screenshot(L"setup-page8-finish");
    ASSERT_TRUE(installer::test_support::UntickFinishActions(wizard));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
    installer::test_support::EndNotepads();
    installer::test_support::RemoveDemoInstallation(L"C:\\Demo Test");
}

TEST(SetupWizard, SpeaksTheChosenLanguage) {
    Program program = Program::Start(kDemo);
    HWND wizard = installer::test_support::StartInLanguage(program, 1);
    ASSERT_TRUE(wizard);
    EXPECT_EQ(ReadText(FindControl(wizard, kNext)), L"Weiter >");
    EXPECT_EQ(ReadText(FindControl(wizard, kCancel)), L"Abbrechen");
    EXPECT_EQ(ReadText(WizardItem(wizard, 0, kWelcomeTitle)),
              L"Willkommen zur Installation von Demo Version 1.0");
    Screenshot(L"setup-page0-welcome-german");
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    EXPECT_EQ(ReadText(FindControl(wizard, kPrevious)), L"< Zur\u00fcck");
    Screenshot(L"setup-page1-licence-german");
    program.Close();
    EXPECT_EQ(program.WaitForExit(), 1602);
}

// The control that has the keyboard focus in another process's thread.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

TEST(SetupWizard, CancelAsksAndEnds) {
    Program program = Program::Start(kDemo);
    HWND wizard = StartToWizard(program);
    ASSERT_TRUE(wizard);

    // Esc is the Cancel button: the same question.
    PressKey(FindControl(wizard, kNext), VK_ESCAPE);
    MessageBoxWindow byKey = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(byKey) << "Esc asks as Cancel does";
    EXPECT_EQ(byKey.text.rfind(L"Are you sure you want to stop the installation of Demo now?", 0),
              0u);
    PressButton(byKey, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(byKey.window); }));

    // In the licence text, Tab moves the focus on, and Esc still cancels.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    // The text lies in its frame on the page.
    HWND licence = ::GetDlgItem(WizardItem(wizard, 1, kLicenseFrame), kLicenseBox);
    ASSERT_TRUE(licence);
    ::SendMessageW(licence, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(licence, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(wizard) == licence; }));
    PressKey(licence, VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(wizard) && FocusOf(wizard) != licence; }))
        << "Tab stays in the licence text";
    PressKey(FocusOf(wizard), VK_ESCAPE);
    byKey = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(byKey) << "Esc from the licence page";
    PressButton(byKey, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(byKey.window); }));

    Click(FindControl(wizard, kCancel));
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    EXPECT_EQ(
        question.text.rfind(L"Are you sure you want to stop the installation of Demo now?", 0), 0u);
    PressButton(question, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(question.window); }));
    EXPECT_TRUE(IsVisible(wizard));
    Click(FindControl(wizard, kCancel));
    question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    PressButton(question, IDYES);
    EXPECT_EQ(program.WaitForExit(), 1602);
}

TEST(SetupStartup, ASecondCopyIsTurnedAwayWhileTheFirstShowsItsWizard) {
    Program first = Program::Start(kDemo);
    HWND wizard = StartToWizard(first);
    ASSERT_TRUE(wizard);

    Program second = Program::Start(kDemo);
    MessageBoxWindow box = WaitForMessageBox(second.id(), L"Information");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"Another installation is already in progress. Please finish the active "
                        L"installation and run this installer again.");
    EXPECT_EQ(::GetWindow(box.window, GW_OWNER), nullptr);
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_INFORMATION));
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(), 1618);

    EXPECT_TRUE(first.running());
    EXPECT_TRUE(IsVisible(wizard));
    first.Close();
    EXPECT_EQ(first.WaitForExit(), 1602);
}

// Installers made here to fail in one way each: the start-up message, a box without
// owner with an error icon, and exit code 0.
TEST(SetupStartup, DamagedInstallersGetTheirMessages) {
    fixture::ScratchFolder scratch;
    const std::string stub = fixture::ReadFileBytes(SETUPSTUB_EXE);
    ASSERT_FALSE(stub.empty());
    const std::string folder = "_$_INSTALLER_Data_0000001_$_\\";
    const std::string language = "[Information]\r\nName=English\r\n";
    const std::string script = "[GeneralInformation]\r\nProgramName=Broken\r\n";

    struct Case {
        const char* name;
        std::vector<fixture::FixtureMember> members; // empty: no archive at all
        std::wstring text;
    };
    std::vector<Case> cases;
    cases.push_back({"no-archive", {}, L"This installer doesn't contain valid data."});
    cases.push_back({"no-language",
                     {{folder + "Config\\Script.kvs", script}},
                     L"This installer is most probably corrupted (no language files detected "
                     L"inside)."});
    cases.push_back({"no-script",
                     {{folder + "Languages\\English.lng", language}},
                     L"This installer is most probably corrupted (no script detected inside)."});
    cases.push_back({"nameless-language",
                     {{folder + "Config\\Script.kvs", script},
                      {folder + "Languages\\English.lng", "[Information]\r\nName=\r\n"}},
                     L"Language file error (no name detected). Installation cannot continue."});
    cases.push_back(
        {"bad-script-crc",
         {fixture::FixtureMember(folder + "Config\\Script.kvs", script).WithCrc(0x12345678),
          {folder + "Languages\\English.lng", language}},
         L"This installer is corrupted. Please obtain another copy and retry installation."});

    for (const Case& c : cases) {
        const auto path = scratch / (std::string(c.name) + ".exe");
        if (c.members.empty())
            fixture::WriteFileBytes(path, stub);
        else
            fixture::WriteInstallerFixture(path, stub, c.members);
    }

    // Nothing reaches the disk or the registry before the wizard procedure.
    const SystemSnapshot before = TakeSystemSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = scratch / (std::string(c.name) + ".exe");
        Program program = Program::Start(path.wstring());
        MessageBoxWindow box = WaitForMessageBox(program.id(), L"Error");
        ASSERT_TRUE(box);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(::GetWindow(box.window, GW_OWNER), nullptr);
        EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
        PressButton(box, IDOK);
        EXPECT_EQ(program.WaitForExit(), 1603);
    }
    {
        Program program = Program::Start(kDemo);
        HWND dialog = program.WaitForWindow(L"Language selection");
        ASSERT_TRUE(dialog);
        Click(FindControl(dialog, kLanguageCancel));
        MessageBoxWindow question = WaitForMessageBox(program.id(), L"Please confirm");
        ASSERT_TRUE(question);
        PressButton(question, IDYES);
        EXPECT_EQ(program.WaitForExit(), 1602);
    }
    const SystemSnapshot after = TakeSystemSnapshot();
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.registry, before.registry);
}

// A plain window of the test process whose title the installer looks for.
class TitledWindow {
public:
    explicit TitledWindow(const wchar_t* title) {
        window_ = ::CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPED, 0, 0, 100, 50, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~TitledWindow() {
        if (window_) ::DestroyWindow(window_);
    }
    HWND handle() const { return window_; }
    void Destroy() {
        ::DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};

TEST(SetupPrerequisites, CloseProgramsWindowListsMatchingWindowsAndSkipsTheGivenOne) {
    TitledWindow demo(L"demo");
    ASSERT_TRUE(demo.handle());
    {
        // The handle given with "skiphwnd:" is never counted.
        Program program = Program::Start(
            kDemo, L"skiphwnd:" + std::to_wstring(reinterpret_cast<INT_PTR>(demo.handle())));
        ASSERT_TRUE(StartToWizard(program));
        program.Close();
        EXPECT_EQ(program.WaitForExit(), 1602);
    }

    Program program = Program::Start(kDemo);
    HWND dialog = program.WaitForWindow(L"Language selection");
    ASSERT_TRUE(dialog);
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    HWND window = program.WaitForWindow(L"Programs needed to be closed");
    ASSERT_TRUE(window);
    EXPECT_EQ(ClientSize(window).cx, 389);
    EXPECT_EQ(ClientSize(window).cy, 193);
    HWND list = FindControl(window, kCloseProgramsList);
    ExpectRect(list, window, {5, 50, 380, 110}, "program list");
    ExpectRect(FindControl(window, kCloseProgramsCancel), window, {160, 165, 110, 25}, "Cancel");
    ExpectRect(FindControl(window, kCloseProgramsContinue), window, {275, 165, 110, 25},
               "Continue");
    EXPECT_EQ(ReadText(FindControl(window, kCloseProgramsContinue)), L"Continue");
    EXPECT_EQ(::SendMessageW(list, TVM_GETCOUNT, 0, 0), 1);
    Screenshot(L"setup-close-programs");

    // Continue while the window is still there keeps the list; once it is gone the
    // installer goes on to its wizard.
    Click(FindControl(window, kCloseProgramsContinue));
    ::Sleep(300);
    EXPECT_TRUE(IsVisible(window));
    demo.Destroy();
    Click(FindControl(window, kCloseProgramsContinue));
    ASSERT_TRUE(FindTopLevel(program, L"SetupWizard"));
    program.Close();
    EXPECT_EQ(program.WaitForExit(), 1602);
}

TEST(SetupPrerequisites, CancelInTheCloseProgramsWindowAsksFirst) {
    TitledWindow viewer(L"Old Demo Viewer 2");
    ASSERT_TRUE(viewer.handle());
    Program program = Program::Start(kDemo);
    HWND dialog = program.WaitForWindow(L"Language selection");
    ASSERT_TRUE(dialog);
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    HWND window = program.WaitForWindow(L"Programs needed to be closed");
    ASSERT_TRUE(window);
    EXPECT_EQ(::SendMessageW(FindControl(window, kCloseProgramsList), TVM_GETCOUNT, 0, 0), 1);

    // The close box does nothing here.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    Click(FindControl(window, kCloseProgramsCancel));
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_QUESTION));
    PressButton(question, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(question.window); }));
    EXPECT_TRUE(IsVisible(window));
    Click(FindControl(window, kCloseProgramsCancel));
    question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    PressButton(question, IDYES);
    EXPECT_EQ(program.WaitForExit(), 1602);
}

TEST(SetupPrerequisites, AnOlderInstallationIsToBeRemovedFirst) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
    HKEY opened = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                                nullptr),
              ERROR_SUCCESS);
    const std::wstring uninstaller = std::wstring(SETUPSTUB_EXE);
    const auto set = [&](const wchar_t* name, const std::wstring& value) {
        ::RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(L"DisplayName", L"Demo");
    set(L"Publisher", L"Example Software");
    set(L"UninstallString", uninstaller);
    ::RegCloseKey(opened);

    Program program = Program::Start(kDemo);
    HWND dialog = program.WaitForWindow(L"Language selection");
    ASSERT_TRUE(dialog);
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Uninstallation needed first");
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text.rfind(L"Another installation of Demo has been detected", 0), 0u);
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_QUESTION));
    PressButton(question, IDNO);
    EXPECT_EQ(program.WaitForExit(), 1602);

    // Without the key the wizard comes up.
    Program again = Program::Start(kDemo);
    ASSERT_TRUE(StartToWizard(again));
    again.Close();
    EXPECT_EQ(again.WaitForExit(), 1602);
}

} // namespace

namespace {

// The demo's English texts with the CR LF lines the installer reads (mksetup writes
// them so).
std::string EnglishTexts() {
    return fixture::PackedLanguageText(std::filesystem::path(DEMO_DIR) / "Languages" /
                                       "English.lng");
}

std::filesystem::path WriteProbe(const fixture::ScratchFolder& scratch, const std::string& name,
                                 const std::string& script) {
    const std::string folder = "_$_INSTALLER_Data_0000001_$_\\";
    const auto path = scratch / (name + ".exe");
    fixture::WriteInstallerFixture(path, fixture::ReadFileBytes(SETUPSTUB_EXE),
                                   {{folder + "Config\\Script.kvs", script},
                                    {folder + "Languages\\English.lng", EnglishTexts()}});
    return path;
}

// An installer whose script refuses Windows XP and offers shortcuts whose flags
// differ between the systems.
std::filesystem::path WriteReleaseProbe(const fixture::ScratchFolder& scratch) {
    return WriteProbe(scratch, "probe",
                      "[GeneralInformation]\r\nProgramName=Probe\r\nProgramVersion=2\r\n"
                      "InstallerWindowTitle=Probe Setup\r\n"
                      "[SystemRequirements]\r\nWinNT4=1\r\nWin98=1\r\nWinMe=1\r\n"
                      "Win2000=1\r\nWinXP=0\r\nWinVista=1\r\n"
                      "[ProductInfo]\r\nNormalDefinedPath=1\r\nDefinedPath=C:\\Probe\r\n"
                      "[InstallerTasks]\r\n"
                      "D1={CREATESHORTCUT}\x01<desktop>\\Probe\x02"
                      "1,1,1,1,1,0\r\n"
                      "D2={CREATESHORTCUT}\x01<desktop>\\Probe 2\x02"
                      "1,1,1,1,1,1\r\n"
                      "Q1={CREATESHORTCUT}\x01<quicklaunch>\\Probe\x02"
                      "1,1,1,1,1,0\r\n");
}

// Scripts that stop the installer before its wizard, each with the message the
// language file gives for it.
TEST(SetupPrerequisites, ScriptFailuresGetTheirMessages) {
    fixture::ScratchFolder scratch;
    const std::string common = "[GeneralInformation]\r\nProgramName=Probe\r\n"
                               "[SystemRequirements]\r\nWin2000=1\r\nWinXP=1\r\nWinVista=1\r\n";
    struct Case {
        const char* name;
        std::string script;
        std::wstring caption, text;
        const wchar_t* icon;
    };
    const Case cases[] = {
        {"framework", common + "DotNETVersion=5\r\n", L"Requirements not met",
         L"We are sorry, this program requires the .NET Framework version 3.5 in order to run "
         L"on your computer.\r\n\r\nPlease install it and retry the installation.",
         IDI_WARNING},
        {"framework-or-newer", common + "DotNETVersion=9\r\n", L"Requirements not met",
         L"We are sorry, this program requires the .NET Framework version 3.0 (or newer) in "
         L"order to run on your computer.\r\n\r\nPlease install it and retry the installation.",
         IDI_WARNING},
        {"background", common + "[LookAndFeel]\r\nBKUseBK=1\r\nBKUsePicture=1\r\n", L"Error",
         L"The background image is corrupted!", IDI_ERROR},
        {"registry-path",
         common + "[ProductInfo]\r\nReadPathFromRegistry=1\r\nRegistryMainKey=1\r\n"
                  "RegistryKeyName=Software\\No Such Product\r\nRegistryValueName=Path\r\n"
                  "PathNotFoundQuit=1\r\nPathNotFoundMessage=Probe is not installed.\r\n",
         L"Error",
         L"The installation cannot continue because of the following exception occured:\r\n\r\n"
         L"Probe is not installed.",
         IDI_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program = Program::Start(WriteProbe(scratch, c.name, c.script).wstring());
        MessageBoxWindow box = WaitForMessageBox(program.id(), c.caption);
        ASSERT_TRUE(box);
        EXPECT_EQ(box.text, c.text);
        EXPECT_TRUE(MessageBoxShowsIcon(box, c.icon));
        PressButton(box, IDOK);
        EXPECT_EQ(program.WaitForExit(), 1603);
    }
}

TEST(SetupReleases, SystemRequirementsAndShortcutCountsFollowTheWindowsRelease) {
    fixture::ScratchFolder scratch;
    const auto probe = WriteReleaseProbe(scratch);

    {
        ScopedWindowsRelease release(L"probe.exe", L"winxp");
        Program program = Program::Start(probe.wstring());
        MessageBoxWindow box = WaitForMessageBox(program.id(), L"Information");
        ASSERT_TRUE(box);
        EXPECT_EQ(box.text, L"We are sorry, this program cannot be installed on the operating "
                            L"system you use.");
        EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_INFORMATION));
        PressButton(box, IDOK);
        EXPECT_EQ(program.WaitForExit(), 1603);
    }

    struct Case {
        const wchar_t* release;
        std::wstring desktop;     // empty: the box is hidden
        std::wstring quickLaunch; // the same
    };
    const Case cases[] = {
        {L"vista", L"Create Desktop shortcut", L""},
        {L"win7", L"Create Desktop shortcut", L""},
        // A program without a compatibility manifest is told 6.2 by later releases.
        {L"win10", L"Create Desktop shortcut", L""},
        {L"win2k", L"Create desktop shortcuts", L"Create Quick-Launch shortcut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.release, c.release + std::wcslen(c.release)));
        ScopedWindowsRelease release(L"probe.exe", c.release);
        Program program = Program::Start(probe.wstring());
        HWND wizard = FindTopLevel(program, L"SetupWizard");
        ASSERT_TRUE(wizard);
        EXPECT_EQ(ReadText(wizard), L"Probe Setup");
        EXPECT_EQ(ReadText(WizardItem(wizard, 3, kDestinationField)), L"C:\\Probe\\");
        Click(FindControl(wizard, kNext));
        ASSERT_TRUE(WaitForPage(wizard, 3));
        Click(FindControl(wizard, kNext));
        ASSERT_TRUE(WaitForPage(wizard, 5));
        HWND desktop = WizardItem(wizard, 5, kDesktopShortcut);
        HWND quickLaunch = WizardItem(wizard, 5, kQuickLaunchShortcut);
        EXPECT_EQ(IsVisible(desktop), !c.desktop.empty());
        if (!c.desktop.empty()) {
            EXPECT_EQ(ReadText(desktop), c.desktop);
        }
        EXPECT_EQ(IsVisible(quickLaunch), !c.quickLaunch.empty());
        if (!c.quickLaunch.empty()) {
            EXPECT_EQ(ReadText(quickLaunch), c.quickLaunch);
        }
        program.Close();
        EXPECT_EQ(program.WaitForExit(), 1602);
    }
}

} // namespace
