#include "pictoraft/picture/file_io.h"

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/picture_error.h"

#include "win32/handle.h"
#include "win32/system_error.h"
#include "win32/text.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

namespace pictoraft {

namespace {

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
    if (!file)
        throw FileError(FileError::Kind::Open, path, win32::SystemErrorText(::GetLastError()));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        throw FileError(FileError::Kind::Open, path, win32::SystemErrorText(::GetLastError()));
    if (static_cast<unsigned long long>(size.QuadPart) > Bitmap::kMaxBytes)
        throw FileError(FileError::Kind::Open, path, "The file is too large.");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                        &got, nullptr))
            throw FileError(FileError::Kind::Open, path, win32::SystemErrorText(::GetLastError()));
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

namespace {

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
               bool replace) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (!replace && attributes != INVALID_FILE_ATTRIBUTES)
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(ERROR_FILE_EXISTS));
    // Windows' rename refuses to replace a read-only file, Wine's replaces it: asked
    // here, so that a read-only photo is kept on every system.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(ERROR_ACCESS_DENIED));
    const auto temporary = TemporaryNameBeside(path);
    win32::Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(::GetLastError()));

    auto fail = [&](DWORD error) {
        ::CloseHandle(file.release());
        ::DeleteFileW(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(error));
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
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(error));
    }
    // Without the replace flag the move fails on a name that is taken meanwhile.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, win32::SystemErrorText(error));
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
