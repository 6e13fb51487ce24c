#include "pictoraft/picture/file_io.h"

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/picture_error.h"

#include "win32/handle.h"
#include "win32/text.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

namespace pictoraft {

namespace {

std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "System error " + std::to_string(error) + ".";
    std::wstring wide(text, length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    return win32::Utf8FromWide(wide);
}

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    auto name = path.filename().wstring();
    name += L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    return path.parent_path() / name;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    win32::Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw FileError(FileError::Kind::Open, path, SystemReason(::GetLastError()));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        throw FileError(FileError::Kind::Open, path, SystemReason(::GetLastError()));
    if (static_cast<unsigned long long>(size.QuadPart) > Bitmap::maxBytes)
        throw FileError(FileError::Kind::Open, path, "The file is too large.");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                        &got, nullptr))
            throw FileError(FileError::Kind::Open, path, SystemReason(::GetLastError()));
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

namespace {

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
               bool replace) {
    if (!replace && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        throw FileError(FileError::Kind::Create, path, SystemReason(ERROR_FILE_EXISTS));
    const auto temporary = TemporaryNameBeside(path);
    win32::Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw FileError(FileError::Kind::Create, path, SystemReason(::GetLastError()));

    auto fail = [&](DWORD error) {
        ::CloseHandle(file.release());
        ::DeleteFileW(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &put, nullptr))
            fail(::GetLastError());
        done += put;
    }
    if (!::FlushFileBuffers(file.get())) fail(::GetLastError());
    if (!::CloseHandle(file.release())) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    }
    // Without the replace flag the move fails on a name that is taken meanwhile.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    }
}

} // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteFile(path, bytes, true);
}

void WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteFile(path, bytes, false);
}

} // namespace pictoraft
