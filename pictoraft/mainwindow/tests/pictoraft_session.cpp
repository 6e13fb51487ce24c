#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include "pictoraft/picture/jpeg_picture.h"
#include "testing/folder_dialog.h"
#include "testing/screenshot.h"

#include <cstdio>
#include <shlobj.h>

#include <cmath>
#include <stdexcept>

namespace pictoraft_e2e {

using namespace testing_ui;

pictoraft::Bitmap PhotoBitmap(int width, int height, int seed) {
    pictoraft::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.row(y);
        for (int x = 0; x < width; ++x) {
            const double wave = std::sin((x + seed * 17) / 9.0) * std::cos((y - seed * 5) / 13.0);
            row[3 * x] = static_cast<std::uint8_t>((x * 255) / width);
            row[3 * x + 1] = static_cast<std::uint8_t>(128 + 120 * wave);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x / 16 + y / 16 + seed) % 2) ? 220 : 40);
        }
    }
    return bitmap;
}

void WritePhoto(const fs::path& path, int width, int height, int seed) {
    pictoraft::JpegPicture picture;
    picture.GivePixels(PhotoBitmap(width, height, seed));
    picture.save(path);
}

pictoraft::Bitmap DecodeFile(const fs::path& path) {
    auto picture = pictoraft::JpegPicture::load(path);
    pictoraft::Bitmap bitmap;
    picture.CopyToBitmap(bitmap);
    return bitmap;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    auto picture = pictoraft::JpegPicture::load(path);
    const auto bytes = picture.fileBytes();
    return {bytes.begin(), bytes.end()};
}

namespace {

fs::path PersonalFolder() {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Read-only files are made writable first: a test may leave one behind.
void RemoveTree(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder, ignored);
}

void EmptyFolder(const fs::path& folder) {
    std::error_code ignored;
    if (!fs::exists(folder, ignored)) return;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(entry.path(), ignored);
    }
}

} // namespace

PictoraftSession::PictoraftSession() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    root_ = fs::path(temp) / L"pictoraft e2e";
    RemoveTree(root_);
    program_ = root_ / L"program" / L"pictoraft.exe";
    source_ = root_ / L"Fotos d'été 写真";
    work_ = PersonalFolder() / L"pictoraft";
    fs::create_directories(program_.parent_path());
    fs::create_directories(source_);
    fs::copy_file(PICTORAFT_EXE, program_);
    EmptyFolder(work_);
}

PictoraftSession::~PictoraftSession() {
    if (running_ && running_->running()) Close();
    running_.reset();
    EmptyFolder(work_);
    RemoveTree(root_);
}

HWND PictoraftSession::Start(Timeout timeout) {
    running_.emplace(Program::Start(program_.wstring()));
    window_ = running_->WaitForWindow(L"Resize images for emailing", timeout);
    return window_;
}

long PictoraftSession::Close() {
    if (!running_) return -1;
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
    const long code = running_->WaitForExit();
    window_ = nullptr;
    return code;
}

bool PictoraftSession::ChooseSourceFolder(const fs::path& folder) {
    return ChooseFolderWith(Control(id::Button1), folder);
}

bool PictoraftSession::ChooseFolderWith(HWND button, const fs::path& folder) {
    Click(button);
    HWND dialog = WaitForFolderDialog(running_->id());
    if (!dialog) return false;
    // The folder is chosen in the dialog's tree, as a click on it would.
    if (!SelectInFolderDialog(dialog, folder)) {
        SaveWindowScreenshot(dialog, fs::path(PICTORAFT_SCREENSHOTS) / "folder-dialog-failed.png");
        return false;
    }
    Click(::GetDlgItem(dialog, IDOK));
    return WaitFor([&] { return !IsWindow(dialog) || !IsVisible(dialog); });
}

bool PictoraftSession::AddSourcePhotos(std::size_t count) {
    if (!ChooseSourceFolder(source_)) return false;
    HWND sources = Control(id::clBox1);
    if (!WaitFor([&] { return ListEntries(sources).size() == count; })) return false;
    std::vector<int> all(count);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = static_cast<int>(i);
    SelectEntries(sources, all);
    Click(Control(id::Sel1));
    return true;
}

bool PictoraftSession::WaitForWorkers() {
    return WaitFor([&] { return ReadText(Control(id::Label3)) == L"Active threads ( 0 )"; }, 60s);
}

void PictoraftSession::Screenshot(const std::string& name) const {
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    SaveWindowScreenshot(window_, fs::path(PICTORAFT_SCREENSHOTS) / (name + ".png"));
}

} // namespace pictoraft_e2e

#include "pictoraft/batch/new_size.h"
#include "pictoraft/batch/resize_step.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace pictoraft_e2e {

std::vector<std::uint8_t> ExpectedResize(const fs::path& source, int targetSize, int filter,
                                         bool sharpen) {
    auto picture = pictoraft::JpegPicture::load(source);
    pictoraft::Bitmap decoded;
    picture.CopyToBitmap(decoded);
    const auto plan = pictoraft::PlanResize({decoded.width(), decoded.height()}, targetSize);
    if (targetSize == 0 || !plan.resize) return DiskBytes(source);
    picture.GivePixels(pictoraft::ResizeStep(decoded, plan.size, filter, sharpen));
    return picture.EncodedBytes();
}

std::vector<std::uint8_t> DiskBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int IndexOf(HWND listBox, const std::wstring& entry) {
    const auto entries = testing_ui::ListEntries(listBox);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry) return static_cast<int>(i);
    return -1;
}

bool MessageBoxShown(DWORD processId) {
    for (HWND top : testing_ui::TopLevelWindows(processId))
        if (testing_ui::IsVisible(top) && testing_ui::ClassName(top) == L"#32770") return true;
    return false;
}

} // namespace pictoraft_e2e
