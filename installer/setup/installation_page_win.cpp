#include "installer/setup/installation_page_win.h"

#include "installer/setup/fit_path_text_win.h"
#include "installer/setup/program_end_win.h"
#include "win32/controls.h"
#include "win32/text.h"

#include <commctrl.h>

namespace installer {

namespace {

// The status line's width for a fitted path: a little under the line itself.
constexpr int kStatusWidth = 440;

void SetAnsiText(HWND window, const std::string& text) {
    ::SetWindowTextW(window, win32::WideFromAnsi(text).c_str());
}

std::string AnsiText(HWND window) {
    return win32::AnsiFromWide(win32::Control(window).Text());
}

} // namespace

void ProcessWizardEvents(HWND wizard) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (wizard && ::IsDialogMessageW(wizard, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

InstallationPage::InstallationPage(const InstallationControls& controls, win32::UiTasks tasks)
    : controls_(controls), tasks_(std::move(tasks)) {}

template <typename Task> void InstallationPage::OnWindowThread(Task task) {
    if (tasks_.OnUiThread())
        task();
    else
        tasks_.Post(std::move(task));
}

void InstallationPage::WaitWhilePaused() {
    if (tasks_.OnUiThread()) return;
    std::unique_lock lock(pauseLock_);
    resumed_.wait(lock, [this] { return !paused_; });
}

void InstallationPage::Pause() {
    const std::lock_guard lock(pauseLock_);
    paused_ = true;
}

void InstallationPage::Resume() {
    {
        const std::lock_guard lock(pauseLock_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void InstallationPage::ApplyStatus(const std::string& text) {
    const std::string fitted = FitPathText(controls_.wizard, text, kStatusWidth);
    if (fitted != AnsiText(controls_.status)) SetAnsiText(controls_.status, fitted);
}

void InstallationPage::ShowStatus(const std::string& text) {
    WaitWhilePaused();
    if (tasks_.OnUiThread()) {
        ApplyStatus(text);
        return;
    }
    const std::lock_guard lock(statusLock_);
    pendingStatus_ = text;
    if (statusQueued_) return;
    statusQueued_ = tasks_.Post([this] {
        std::string newest;
        {
            const std::lock_guard lock(statusLock_);
            newest = std::move(pendingStatus_);
            statusQueued_ = false;
        }
        ApplyStatus(newest);
    });
}

void InstallationPage::ShowProgress(int percent) {
    WaitWhilePaused();
    if (sentPercent_.exchange(percent) == percent) return;
    OnWindowThread([this, percent] {
        ::SendMessageW(controls_.progress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    });
}

void InstallationPage::ShowRemainingTime(const std::string& text) {
    OnWindowThread([this, text] { SetAnsiText(controls_.detail, text); });
}

void InstallationPage::ReportArchiveError(const std::string& caption, const std::string& message) {
    tasks_.RunAndWait([&] {
        ShowInstallerMessage(controls_.wizard, caption, message, MB_OK | MB_ICONERROR);
        EndProgram();
    });
}

bool InstallationPage::AskKeepDamagedFile(const std::string& caption, const std::string& message) {
    return tasks_.RunAndWait([&] {
        return ShowInstallerMessage(controls_.wizard, caption, message, MB_YESNO | MB_ICONERROR) ==
               IDYES;
    });
}

ExtractionCallbacks::Answer InstallationPage::AskUnwritableFile(const std::string& caption,
                                                                const std::string& message) {
    return tasks_.RunAndWait([&] {
        switch (ShowInstallerMessage(controls_.wizard, caption, message,
                                     MB_ABORTRETRYIGNORE | MB_ICONERROR)) {
        case IDRETRY:
            return Answer::Retry;
        case IDIGNORE:
            return Answer::Ignore;
        default:
            return Answer::Abort;
        }
    });
}

void InstallationPage::BeginRollBack(const std::string& status, const std::string& finishMessage) {
    tasks_.RunAndWait([&] {
        SetAnsiText(controls_.status, status);
        ::EnableWindow(controls_.cancel, FALSE);
        ::ShowWindow(controls_.detail, SW_HIDE);
        SetAnsiText(controls_.finishText, finishMessage);
    });
}

void InstallationPage::EndRollBack() {
    tasks_.RunAndWait([&] {
        for (HWND box : controls_.finishBoxes) {
            if (!box) continue;
            win32::CheckBoxControl(box).SetChecked(false);
            ::ShowWindow(box, SW_HIDE);
        }
    });
}

void InstallationPage::ProcessEvents() {
    // A worker has no windows: the window thread goes on pumping for it.
    if (tasks_.OnUiThread()) ProcessWizardEvents(controls_.wizard);
}

} // namespace installer
