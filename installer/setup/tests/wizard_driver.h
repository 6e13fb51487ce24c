// Driving setupstub's wizard from a test, and putting the system back after an
// installation the test made.
#pragma once

#include "testing/ui_automation.h"

#include <string>
#include <vector>

namespace installer::test_support {

// The first visible top-level window of this class.
HWND FindTopLevel(const testing_ui::Program& program, const std::wstring& className);

HWND WizardPage(HWND wizard, int page);
HWND WizardItem(HWND wizard, int page, int id);
// The page that is shown, or -1.
int ShownPage(HWND wizard);
bool WaitForPage(HWND wizard, int page, testing_ui::Timeout timeout = testing_ui::kDefaultTimeout);

// Answers the language dialog with Enter and returns the wizard.
HWND StartToWizard(testing_ui::Program& program);

// Presses Next until the review page, then once more; returns once the finish page
// shows (null timeout: the page never came).
bool InstallFromReview(HWND wizard, testing_ui::Timeout timeout);

// The captions of the visible windows of every running notepad.
std::vector<std::wstring> NotepadCaptions();

// Waits until a notepad shows a window whose caption contains `part`.
bool WaitForNotepadShowing(const std::wstring& part);

// Ends every notepad the installations started (programs run by their tasks and
// finish actions) and returns the captions of their windows.
std::vector<std::wstring> EndNotepads();

// Removes what installing the demo makes: its folders and shortcuts, keys, the
// association, the environment value and the entry in the installed programs.
void RemoveDemoInstallation(const std::wstring& installFolder);

} // namespace installer::test_support
