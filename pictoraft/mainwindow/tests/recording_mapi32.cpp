// A mail library that records what a program hands it. The e-mail tests put it where
// the program loads the system's mail library from; it writes the call it received to
// the file named by MAPI_RECORD_FILE and answers with the number in that file's
// ".answer" companion (0, success, when there is none).
#include <windows.h>

#include <mapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Escaped(const char* text) {
    if (!text) return "(null)";
    std::string escaped;
    for (const char* c = text; *c; ++c) {
        if (*c == '\r')
            escaped += "\\r";
        else if (*c == '\n')
            escaped += "\\n";
        else if (*c == '\\')
            escaped += "\\\\";
        else
            escaped += *c;
    }
    return escaped;
}

BOOL CALLBACK CountEnabled(HWND window, LPARAM count) {
    if (::IsWindowEnabled(window)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

std::string ClassOf(ULONG_PTR window) {
    char name[256] = {};
    if (!::GetClassNameA(reinterpret_cast<HWND>(window), name, sizeof name)) return "(none)";
    return name;
}

} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                 ULONG reserved) {
    char path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("MAPI_RECORD_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return MAPI_E_FAILURE;

    int enabledWindows = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountEnabled,
                        reinterpret_cast<LPARAM>(&enabledWindows));
    std::string record;
    record += "flags=" + std::to_string(flags) + "\n";
    record += "session=" + std::to_string(session) + "\n";
    record += "reserved=" + std::to_string(reserved) + "\n";
    record += "parent=" + ClassOf(uiParam) + "\n";
    record += "enabled-windows=" + std::to_string(enabledWindows) + "\n";
    if (message) {
        record += "subject=" + Escaped(message->lpszSubject) + "\n";
        record += "body=" + Escaped(message->lpszNoteText) + "\n";
        record += "recipients=" + std::to_string(message->nRecipCount) + "\n";
        record += "originator=" + std::string(message->lpOriginator ? "set" : "(null)") + "\n";
        for (ULONG i = 0; i < message->nFileCount; ++i) {
            const MapiFileDesc& file = message->lpFiles[i];
            record += "attachment=" + Escaped(file.lpszPathName) + "|" +
                      Escaped(file.lpszFileName) + "|" +
                      std::to_string(static_cast<long>(file.nPosition)) + "\n";
        }
    }

    ULONG answer = SUCCESS_SUCCESS;
    const std::string answerPath = std::string(path) + ".answer";
    if (FILE* in = std::fopen(answerPath.c_str(), "rb")) {
        unsigned long value = 0;
        if (std::fscanf(in, "%lu", &value) == 1) answer = value;
        std::fclose(in);
    }
    // Written last and whole: the test reads the file as soon as it appears.
    const std::string partial = std::string(path) + ".partial";
    if (FILE* out = std::fopen(partial.c_str(), "wb")) {
        std::fwrite(record.data(), 1, record.size(), out);
        std::fclose(out);
        ::MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING);
    }
    return answer;
}
