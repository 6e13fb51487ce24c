// The installer's windows at 120, 144 and 192 dpi: the language dialog, every wizard
// page and the close-programs window are their 96-dpi selves scaled, with no text cut.
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/wizard_driver.h"
#include "testing/display_scale.h"
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testing_ui;
using namespace installer::control_id;
using installer::test_support::FindTopLevel;
using installer::test_support::WaitForPage;
using installer::test_support::WizardItem;

const std::wstring kDemo = SETUP_DEMO_EXE;
const int kDpis[] = {96, 120, 144, 192};

// The installer's fonts: Tahoma 8 for every control, 12 bold for the welcome and
// finish titles, 7 for the copyright; the language dialog has the system's GUI font.
constexpr FontDescription kNormal{L"Tahoma", 8};
constexpr FontDescription kTitle{L"Tahoma", 12, 0, FW_BOLD};
constexpr FontDescription kSmall{L"Tahoma", 7};
constexpr FontDescription kGuiFont{L"MS Shell Dlg", 0, 11};

const std::initializer_list<SizeExemption> kExemptions = {{L"ComboBox", false, true}};

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The band text and the web address are as wide as their texts, which do not grow
// exactly with the dpi: the text check covers them.
std::vector<ControlPlace> WithoutTextSized(std::vector<ControlPlace> places) {
    std::erase_if(places, [](const ControlPlace& place) {
        for (int id : {kBandLabel, kBandLine, kWebsiteLink})
            if (place.path == std::to_wstring(id)) return true;
        return false;
    });
    return places;
}

std::string Suffix(int dpi) {
    std::string suffix = "-";
    suffix += std::to_string(dpi);
    suffix += "dpi";
    return suffix;
}

void Screenshot(HWND window, const std::string& name) {
    ::Sleep(500);
    SaveWindowScreenshot(window, std::filesystem::path(SCREENSHOT_DIR) / (name + ".png"));
}

// Checks the shown page's texts and, above 96 dpi, saves its picture.
void CheckPage(HWND wizard, int page, int dpi) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(Lines(CutTexts(
                  wizard, dpi, kNormal,
                  {{kWelcomeTitle, kTitle}, {kFinishTitle, kTitle}, {kWelcomeCopyright, kSmall}})),
              "");
    if (dpi != 96) Screenshot(wizard, "setup-page" + std::to_string(page) + Suffix(dpi));
}

TEST(SetupDisplayScale, LanguageDialogAndWizardPagesAreTheirDesignScaled) {
    std::vector<ControlPlace> dialogAt96, wizardAt96, finishAt96;
    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        DisplayDpiSetting setting(dpi);
        Program program = Program::Start(kDemo);
        HWND dialog = program.WaitForWindow(L"Language selection");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ClientSize(dialog).cx, ::MulDiv(329, dpi, 96));
        EXPECT_EQ(ClientSize(dialog).cy, ::MulDiv(112, dpi, 96));
        const std::vector<ControlPlace> dialogPlaces = ControlPlaces(dialog);
        if (dpi == 96) dialogAt96 = dialogPlaces;
        EXPECT_EQ(Lines(CompareScaled(dialogAt96, dialogPlaces, dpi, kExemptions)), "");
        EXPECT_EQ(Lines(CutTexts(dialog, dpi, kGuiFont)), "");
        if (dpi != 96) Screenshot(dialog, "setup-language" + Suffix(dpi));
        PressKey(FindControl(dialog, kLanguageList), VK_RETURN);

        HWND wizard = FindTopLevel(program, L"SetupWizard");
        ASSERT_TRUE(wizard);
        EXPECT_EQ(ClientSize(wizard).cx, ::MulDiv(489, dpi, 96));
        EXPECT_EQ(ClientSize(wizard).cy, ::MulDiv(356, dpi, 96));
        // Every page exists from the start, hidden but one: all are compared at once.
        const std::vector<ControlPlace> wizardPlaces = WithoutTextSized(ControlPlaces(wizard));
        if (dpi == 96) wizardAt96 = wizardPlaces;
        EXPECT_EQ(Lines(CompareScaled(wizardAt96, wizardPlaces, dpi, kExemptions)), "");

        for (int page = 0; page <= 6; ++page) {
            ASSERT_TRUE(WaitForPage(wizard, page));
            CheckPage(wizard, page, dpi);
            if (page == 1) {
                Click(WizardItem(wizard, 1, kLicenseAgree));
                ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
            }
            if (page < 6) Click(FindControl(wizard, kNext));
        }

        // The installation runs, and the finish page shows its boxes.
        ASSERT_TRUE(installer::test_support::InstallFromReview(wizard, std::chrono::seconds(120)));
        installer::test_support::EndNotepads();
        const std::vector<ControlPlace> finish = WithoutTextSized(ControlPlaces(wizard));
        if (dpi == 96) finishAt96 = finish;
        EXPECT_EQ(Lines(CompareScaled(finishAt96, finish, dpi, kExemptions)), "");
        CheckPage(wizard, 8, dpi);
        ASSERT_TRUE(installer::test_support::UntickFinishActions(wizard));
        Click(FindControl(wizard, kFinish));
        EXPECT_EQ(program.WaitForExit(), 0);
        installer::test_support::EndNotepads();
        installer::test_support::RemoveDemoInstallation(L"C:\\Program Files\\Demo");
    }
}

TEST(SetupDisplayScale, CloseProgramsWindowIsItsDesignScaled) {
    std::vector<ControlPlace> at96;
    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        DisplayDpiSetting setting(dpi);
        // A window whose title the demo's script lists among the programs to close.
        HWND demo = ::CreateWindowExW(0, L"STATIC", L"demo", WS_OVERLAPPED, 0, 0, 100, 50, nullptr,
                                      nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(demo);
        Program program = Program::Start(kDemo);
        HWND dialog = program.WaitForWindow(L"Language selection");
        ASSERT_TRUE(dialog);
        PressKey(FindControl(dialog, kLanguageList), VK_RETURN);
        HWND window = program.WaitForWindow(L"Programs needed to be closed");
        ASSERT_TRUE(window);
        EXPECT_EQ(ClientSize(window).cx, ::MulDiv(389, dpi, 96));
        EXPECT_EQ(ClientSize(window).cy, ::MulDiv(193, dpi, 96));
        const std::vector<ControlPlace> places = ControlPlaces(window);
        if (dpi == 96) at96 = places;
        EXPECT_EQ(Lines(CompareScaled(at96, places, dpi)), "");
        EXPECT_EQ(Lines(CutTexts(window, dpi, kNormal)), "");
        if (dpi != 96) Screenshot(window, "setup-close-programs" + Suffix(dpi));
        // Once the program is closed, Continue goes on to the wizard.
        ::DestroyWindow(demo);
        Click(FindControl(window, kCloseProgramsContinue));
        ASSERT_TRUE(FindTopLevel(program, L"SetupWizard"));
        program.Close();
        EXPECT_EQ(program.WaitForExit(), 1602);
    }
}

} // namespace
