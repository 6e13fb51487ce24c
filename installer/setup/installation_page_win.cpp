#include "installer/setup/installation_page_win.h"

#include "installer/setup/fit_path_text_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/setup_options.h"
#include "win32/controls.h"
#include "win32/display_dpi.h"
#include "win32/text.h"

#include <commctrl.h>

#include <optional>

namespace installer {

namespace {

// The status line's width for a fitted path: a little under the line itself (design
// pixels; the text is measured on the display).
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
    {
        const std::lock_guard lock(pauseLock_);
        paused_ = true;
    }
    // The question shows over the name of the file being copied, not one before it.
    FlushStatus();
}

void InstallationPage::Resume() {
    {
        const std::lock_guard lock(pauseLock_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void InstallationPage::ApplyStatus(const std::string& text) {
    const std::string fitted = FitPathText(controls_.wizard, text, win32::Scaled(kStatusWidth));
    if (fitted != AnsiText(controls_.status)) SetAnsiText(controls_.status, fitted);
}

void InstallationPage::ShowStatus(const std::string& text) {
    WaitWhilePaused();
    if (tasks_.OnUiThread()) {
        TakePendingStatus();
        ApplyStatus(text);
        return;
    }
    const std::lock_guard lock(statusLock_);
    pendingStatus_ = text;
    PostStatusIfDue();
}

void InstallationPage::PostStatusIfDue() {
    if (!pendingStatus_ || statusQueued_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastStatusPost_ < kStatusInterval) return;
    statusQueued_ = tasks_.Post([this] {
        {
            const std::lock_guard lock(statusLock_);
            statusQueued_ = false;
        }
        FlushStatus();
    });
    if (statusQueued_) lastStatusPost_ = now;
}

std::optional<std::string> InstallationPage::TakePendingStatus() {
    const std::lock_guard lock(statusLock_);
    std::optional<std::string> newest;
    newest.swap(pendingStatus_);
    return newest;
}

void InstallationPage::FlushStatus() {
    if (const auto newest = TakePendingStatus()) ApplyStatus(*newest);
}

void InstallationPage::ShowProgress(int percent) {
    WaitWhilePaused();
    // A name held back by the interval is shown while its member is still copying.
    if (!tasks_.OnUiThread()) {
        const std::lock_guard lock(statusLock_);
        PostStatusIfDue();
    }
    if (sentPercent_.exchange(percent) == percent) return;
    OnWindowThread([this, percent] {
        ::SendMessageW(controls_.progress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    });
}

void InstallationPage::ShowRemainingTime(const std::string& text) {
    OnWindowThread([this, text] { SetAnsiText(controls_.detail, text); });
}

void InstallationPage::ReportArchiveError(const std::string& caption, const std::string& message) {
    tasks_.RunAndWait(
        [&] { EndWithError(controls_.wizard, caption, message, MB_ICONERROR, exit_code::kFatal); });
}

bool InstallationPage::AskKeepDamagedFile(const std::string& caption, const std::string& message) {
    return tasks_.RunAndWait([&] {
        // Unattended, a damaged file is not kept: the installation rolls back.
        return AskInstaller(controls_.wizard, caption, message, MB_YESNO | MB_ICONERROR, IDNO) ==
               IDYES;
    });
}

ExtractionCallbacks::Answer InstallationPage::AskUnwritableFile(const std::string& caption,
                                                                const std::string& message) {
    return tasks_.RunAndWait([&] {
        switch (AskInstaller(controls_.wizard, caption, message, MB_ABORTRETRYIGNORE | MB_ICONERROR,
                             IDABORT)) {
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
        TakePendingStatus(); // an extraction name held back must not replace this one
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
