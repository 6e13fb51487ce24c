// Driving setupstub's wizard from a test, and putting the system back after an
// installation the test made.
#pragma once

#include "testing/ui_automation.h"

#include <filesystem>
#include <functional>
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
// Chooses the language at `index` in the language dialog; the wizard once its first
// page shows, or null.
HWND StartInLanguage(testing_ui::Program& program, int index);
// Unticks the finish page's four action boxes, so that Finish starts nothing; false
// when one stays ticked.
bool UntickFinishActions(HWND wizard);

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

// Removes the demo through its uninstaller, started as the list of installed programs
// starts it: checks and answers its question (which `seeQuestion` sees first) and its
// closing message. Its last task runs notepad and waits for it: notepads are ended as
// they come, for `rounds` half seconds at most. Fails the test (fatally) on the way.
void RemoveDemoThroughItsUninstaller(
    int rounds, const std::function<void(const testing_ui::MessageBoxWindow&)>& seeQuestion = {});

// Removes a probe installation: its folder and its entry in the installed programs.
void RemoveProbe(const std::wstring& folder, const std::wstring& entry);

// A registry value as text: a DWORD as "dword:N"; "<missing>" when there is none.
std::wstring RegistryText(HKEY root, const std::wstring& key, const wchar_t* name);

// The test's ASCII texts in 8 bits.
std::string Narrow(const std::wstring& text);

// A language file's text with CR LF lines, as mksetup packs it.
std::string PackedLanguageText(const std::filesystem::path& file);

} // namespace installer::test_support
