// The 32-bit release programs driven through their windows under the emulated 32-bit
// Windows: pictoraft copying real photos at the design's size, the demo installer
// through its wizard and silently, and the 32-bit uninstaller it writes. Each program's first
// window is saved as a screenshot.
#include "installer/common/registry_win.h"
#include "installer/common/uninstall_entry.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/wizard_driver.h"
#include "installer/uninst/tests/uninstaller_driver_win.h"
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "testing/screenshot.h"
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixture = installer::test_support;
using namespace testing_ui;
using namespace installer::control_id;

const fs::path kScreenshots = SCREENSHOT_DIR;
const std::wstring kDemoFolder = L"C:\\Program Files\\Demo";

// A window saved once it has painted: emulated programs paint slowly.
bool SaveWhenPainted(HWND window, const std::string& name) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(1500);
    return SaveWindowScreenshot(window, kScreenshots / (name + ".png"));
}

// Five real photos of 1.4 to 6.3 megapixels, landscape and portrait.
const wchar_t* const kPhotos[] = {
    L"Picture_1A_by_freespace.jpg",        L"Picture_0B_by_freespace.jpg",
    L"Bridge_by_Sander_Klootwijk.jpg",     L"friends_by_Aitzol_Berasategi.jpg",
    L"aitzgorri_by_Aitzol_Berasategi.jpg",
};

// Window sizes come from the programs' own layout code and dialog templates, whose
// structures are where a 32-bit build differs; results go out for the comparison
// with the 64-bit build (release32_pictoraft_matches_64bit).
TEST(Release32Pictoraft, CopiesFiveRealPhotosAtTheDesignSizeAndClosesCleanly) {
    pictoraft_e2e::PictoraftSession session;
    for (const wchar_t* photo : kPhotos)
        fs::copy_file(fs::path(PHOTO_DIR) / photo, session.sourceFolder() / photo);
    HWND window = session.Start(90s);
    ASSERT_TRUE(window);
    EXPECT_EQ(ClientSize(window).cx, 690);
    EXPECT_EQ(ClientSize(window).cy, 498);
    EXPECT_TRUE(SaveWhenPainted(window, "pictoraft-main"));

    namespace id = pictoraft::control_ids;
    Click(session.Control(id::sizesItem2)); // 640
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 5; }));
    SelectEntries(sources, {0, 1, 2, 3, 4});
    Click(session.Control(id::Sel1));
    HWND work = session.Control(id::ListBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 5; }, 60s));
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_EQ(StatusPartText(session.Control(id::StatusBar1), 2), L"Images: 5");
    EXPECT_TRUE(SaveWhenPainted(window, "pictoraft-copied"));

    const fs::path results = RESULTS_DIR;
    fs::remove_all(results);
    fs::create_directories(results);
    for (const wchar_t* photo : kPhotos) {
        const fs::path result = session.workFolder() / photo;
        ASSERT_TRUE(fs::exists(result)) << result;
        const auto bitmap = pictoraft_e2e::DecodeFile(result);
        EXPECT_EQ(std::max(bitmap.width(), bitmap.height()), 640) << result;
        fs::copy_file(result, results / photo);
    }
    EXPECT_EQ(session.Close(), 0);
}

// The uninstaller as the list of installed programs starts it: its question is its
// first window. Returns once it has removed the demo.
void RemoveThroughTheUninstaller() {
    fixture::RemoveDemoThroughItsUninstaller(120, [](const MessageBoxWindow& question) {
        EXPECT_TRUE(SaveWhenPainted(question.window, "uninst-question"));
    });
}

// What installing the demo leaves, and what removing it takes away again.
void ExpectDemoInstalled(bool installed) {
    const std::wstring install = kDemoFolder + L"\\";
    EXPECT_EQ(fs::exists(install + L"Demo.exe"), installed);
    EXPECT_EQ(fs::exists(install + L"docs\\manual.txt"), installed);
    EXPECT_EQ(!fixture::UninstallString("Demo 1.0").empty(), installed);
    if (installed) {
        // The uninstaller written out is the 32-bit build's, byte for byte.
        std::ifstream written(fs::path(install + L"Uninst0.exe"), std::ios::binary);
        std::ifstream built(fs::path(UNINST_EXE), std::ios::binary);
        const std::string a{std::istreambuf_iterator<char>(written), {}};
        const std::string b{std::istreambuf_iterator<char>(built), {}};
        EXPECT_TRUE(!a.empty() && a == b) << "Uninst0.exe";
    }
}

class Release32Installer : public ::testing::Test {
protected:
    void SetUp() override { fixture::RemoveDemoInstallation(kDemoFolder); }
    void TearDown() override {
        fixture::EndNotepads();
        fixture::RemoveDemoInstallation(kDemoFolder);
    }
};

TEST_F(Release32Installer, InstallsThroughTheWizardAndItsUninstallerRemovesIt) {
    Program program = Program::Start(SETUP_DEMO_EXE);
    HWND dialog = program.WaitForWindow(L"Language selection", 60s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ClientSize(dialog).cx, 329);
    EXPECT_EQ(ClientSize(dialog).cy, 112);
    EXPECT_TRUE(SaveWhenPainted(dialog, "setup-language"));
    PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
    // The wizard comes once the installer has read its archive: slow when emulated.
    HWND wizard = nullptr;
    WaitFor(
        [&] {
            wizard = fixture::FindTopLevel(program, L"SetupWizard");
            return wizard != nullptr;
        },
        90s);
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(fixture::WaitForPage(wizard, 0, 60s));
    const RECT cancel = RectIn(FindControl(wizard, kCancel), wizard);
    EXPECT_EQ(cancel.left, 395);
    EXPECT_EQ(cancel.top, 323);
    ::Sleep(1500);
    EXPECT_TRUE(SaveScreenshot((kScreenshots / "setup-welcome.png").wstring()));

    // Through the licence and the remaining pages with their defaults.
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(fixture::WaitForPage(wizard, 1));
    Click(fixture::WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
    for (int page : {2, 3, 4, 5}) {
        Click(FindControl(wizard, kNext));
        ASSERT_TRUE(fixture::WaitForPage(wizard, page)) << page;
    }
    EXPECT_EQ(ReadText(fixture::WizardItem(wizard, 3, kDestinationField)), kDemoFolder + L"\\");
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(fixture::InstallFromReview(wizard, 120s));
    for (int id : {kLaunchBox, kDocumentationBox, kReadmeBox, kWebsiteBox}) {
        Click(fixture::WizardItem(wizard, 8, id));
        ASSERT_TRUE(WaitFor([&] { return !IsChecked(fixture::WizardItem(wizard, 8, id)); })) << id;
    }
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(60s), 0);
    fixture::EndNotepads();
    ExpectDemoInstalled(true);

    RemoveThroughTheUninstaller();
    ExpectDemoInstalled(false);
}

// The unattended path on 32 bits: no question, exit code 0, and the quiet uninstall
// command of the list of installed programs returning only once the demo is gone.
TEST_F(Release32Installer, InstallsSilentlyAndTheQuietUninstallRemovesIt) {
    Program setup = Program::Start(SETUP_DEMO_EXE, L"/VERYSILENT");
    EXPECT_EQ(setup.WaitForExit(180s), 0);
    fixture::EndNotepads();
    ExpectDemoInstalled(true);

    std::string command = installer::RegistryReadText(
        HKEY_LOCAL_MACHINE, std::string(installer::kUninstallListKey) + "Demo 1.0",
        "QuietUninstallString");
    ASSERT_FALSE(command.empty());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process))
        << command;
    win32::Handle thread(process.hThread), uninstaller(process.hProcess);
    // Its last task starts notepad and waits for it: end it as it comes.
    for (int round = 0; round < 480; ++round) {
        fixture::EndNotepads();
        if (::WaitForSingleObject(uninstaller.get(), 250) == WAIT_OBJECT_0) break;
    }
    ASSERT_EQ(::WaitForSingleObject(uninstaller.get(), 0), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(uninstaller.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    ExpectDemoInstalled(false);
}

} // namespace
