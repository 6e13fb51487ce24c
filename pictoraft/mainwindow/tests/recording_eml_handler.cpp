// A program for ".eml" files that records what it was asked to open. The e-mail tests
// register it as the system's handler for the type; it writes the file name it was
// given (UTF-8) to the file named by EML_RECORD_FILE and ends.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t record[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"EML_RECORD_FILE", record, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || argc < 2) return 1;
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
    std::string opened(size > 0 ? size - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, opened.data(), size, nullptr, nullptr);
    // Written whole under another name first: the test reads the file as soon as it appears.
    const std::wstring partial = std::wstring(record) + L".partial";
    HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    ::WriteFile(file, opened.data(), static_cast<DWORD>(opened.size()), &written, nullptr);
    ::CloseHandle(file);
    return ::MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
