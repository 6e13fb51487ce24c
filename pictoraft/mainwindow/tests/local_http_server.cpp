#include "pictoraft/mainwindow/tests/local_http_server.h"

#include "testing/ui_automation.h"

#include <windows.h>

#include <fstream>
#include <stdexcept>

namespace pictoraft_e2e {

namespace fs = std::filesystem;

namespace {

// The Linux name of a Windows path, through Wine's own converter.
std::string UnixPath(const fs::path& path) {
    using Converter = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) throw std::runtime_error("not running under Wine");
    char* unix = convert(path.c_str());
    if (!unix) throw std::runtime_error("no Linux name for " + path.string());
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

std::wstring Quoted(const std::string& text) {
    return L"\"" + std::wstring(text.begin(), text.end()) + L"\"";
}

} // namespace

LocalHttpServer::LocalHttpServer(const fs::path& folder) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    control_ = fs::path(temp) / ("http-server-" + std::to_string(::GetCurrentProcessId()));
    fs::remove_all(control_);
    fs::create_directories(control_);
    const fs::path portFile = control_ / "port";
    const fs::path stopFile = control_ / "stop";

    std::wstring command = L"Z:\\usr\\bin\\python3 " + Quoted(UPDATE_SERVER_SCRIPT) + L" " +
                           Quoted(UnixPath(folder)) + L" " + Quoted(UnixPath(control_) + "/port") +
                           L" " + Quoted(UnixPath(control_) + "/stop");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        throw std::runtime_error("cannot start the HTTP server");
    // Wine gives no handle for a Linux process: the files tell its state.
    if (process.hProcess) ::CloseHandle(process.hProcess);
    if (process.hThread) ::CloseHandle(process.hThread);
    if (!testing_ui::WaitFor([&] { return fs::exists(portFile); }))
        throw std::runtime_error("the HTTP server did not start");
    std::ifstream in(portFile);
    in >> port_;
    if (port_ <= 0) throw std::runtime_error("the HTTP server named no port");
}

LocalHttpServer::~LocalHttpServer() {
    std::ofstream(control_ / "stop").put('\n');
    testing_ui::WaitFor([&] { return stopped(); });
    std::error_code ignored;
    fs::remove_all(control_, ignored);
}

bool LocalHttpServer::stopped() const {
    return !fs::exists(control_ / "port");
}

std::wstring LocalHttpServer::Url(const std::wstring& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

} // namespace pictoraft_e2e
