// pictoraft's release installer (made from the 64-bit programs by the
// pictoraft_installer test) driven through its wizard as a user drives it, each page
// saved as a screenshot, in English and the first pages in German; the installation
// it makes is removed by its uninstaller.
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/wizard_driver.h"
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace testing_ui;
using namespace installer::control_id;
using installer::test_support::FindTopLevel;
using installer::test_support::ShownPage;
using installer::test_support::WaitForPage;
using installer::test_support::WizardItem;

const std::wstring kSetup = PICTORAFT_SETUP_EXE;
const std::wstring kInstallFolder = L"C:\\Wizard Test\\pictoraft\\";

void Screenshot(const std::wstring& name) {
    // Painting comes after every other message: give the program time to finish it.
    ::Sleep(500);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(SaveScreenshot(std::wstring(SCREENSHOT_DIR) + L"/" + name + L".png"))
        << "screenshot";
}

TEST(PictoraftInstaller, InstallsThroughItsWizard) {
    Program program = Program::Start(kSetup);
    HWND dialog = program.WaitForWindow(L"Language selection");
    ASSERT_TRUE(dialog);
    Screenshot(L"pictoraft-setup-language");
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    HWND wizard = FindTopLevel(program, L"SetupWizard");
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(WaitForPage(wizard, 0));
    EXPECT_EQ(ReadText(wizard), L"pictoraft " PICTORAFT_VERSION L" Setup");
    EXPECT_EQ(ReadText(WizardItem(wizard, 0, kWelcomeTitle)),
              L"Welcome to the installation of pictoraft version " PICTORAFT_VERSION);
    Screenshot(L"pictoraft-setup-page0-welcome");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    EXPECT_NE(ReadText(FindControl(WizardItem(wizard, 1, kLicenseFrame), kLicenseBox))
                  .find(L"pictoraft is freeware"),
              std::wstring::npos);
    Click(WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
    Screenshot(L"pictoraft-setup-page1-licence");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 2));
    Screenshot(L"pictoraft-setup-page2-readme");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 3));
    HWND field = WizardItem(wizard, 3, kDestinationField);
    EXPECT_EQ(ReadText(field), L"C:\\Program Files\\pictoraft\\");
    TypeText(field, kInstallFolder);
    Screenshot(L"pictoraft-setup-page3-destination");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 4));
    EXPECT_EQ(ReadText(WizardItem(wizard, 4, kGroupField)), L"pictoraft");
    Screenshot(L"pictoraft-setup-page4-start-menu");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 5));
    EXPECT_TRUE(IsChecked(WizardItem(wizard, 5, kDesktopShortcut)));
    Screenshot(L"pictoraft-setup-page5-tasks");

    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 6));
    Screenshot(L"pictoraft-setup-page6-review");

    ASSERT_TRUE(installer::test_support::InstallFromReview(wizard, std::chrono::seconds(120)));
    Screenshot(L"pictoraft-setup-page8-finish");
    EXPECT_TRUE(std::filesystem::is_regular_file(kInstallFolder + L"pictoraft.exe"));
    EXPECT_TRUE(std::filesystem::is_regular_file(kInstallFolder + L"Uninst0.exe"));
    // Finish without starting pictoraft or the readme.
    for (int box : {kLaunchBox, kReadmeBox}) {
        HWND item = WizardItem(wizard, 8, box);
        if (item && IsChecked(item)) Click(item);
    }
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);

    Program uninstaller = Program::Start(kInstallFolder + L"Uninst0.exe", L"/SILENT");
    EXPECT_EQ(uninstaller.WaitForExit(std::chrono::seconds(60)), 0);
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(kInstallFolder); },
                        std::chrono::seconds(60)));
}

TEST(PictoraftInstaller, SpeaksGerman) {
    Program program = Program::Start(kSetup);
    HWND wizard = installer::test_support::StartInLanguage(program, 1);
    ASSERT_TRUE(wizard);
    EXPECT_EQ(ReadText(FindControl(wizard, kNext)), L"Weiter >");
    Screenshot(L"pictoraft-setup-page0-welcome-german");
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(WaitForPage(wizard, 1));
    Screenshot(L"pictoraft-setup-page1-licence-german");
    program.Close();
    EXPECT_EQ(program.WaitForExit(), 1602);
}

} // namespace
