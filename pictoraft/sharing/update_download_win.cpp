#include "pictoraft/sharing/update_download_win.h"

#include "win32/com.h"

#include <shlobj.h>
#include <urlmon.h>

#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace pictoraft {

namespace {

// From the internet library's headers; the value is all that is needed of them.
constexpr DWORD kQueryStatusCodeAsNumber = 19 | 0x20000000;

// Watches the download for the server's answer. Two ways tell the status: the HTTP
// negotiation's response callback and, where the system's binding offers it, the
// answer's headers; whichever answers first counts. A download without HTTP (a file
// address) has no status and counts as the call reports it.
// COM interfaces are released, never deleted through: they have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class StatusWatcher final : public IBindStatusCallback, public IHttpNegotiate {
public:
    explicit StatusWatcher(const std::atomic<bool>* cancelled) : cancelled_(cancelled) {}
    DWORD status() const { return status_; }

    // IUnknown. The object lives on the caller's stack for the whole call.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback))
            *object = static_cast<IBindStatusCallback*>(this);
        else if (IsEqualIID(riid, IID_IHttpNegotiate))
            *object = static_cast<IHttpNegotiate*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IBindStatusCallback.
    STDMETHODIMP OnStartBinding(DWORD, IBinding* binding) override {
        binding_.reset();
        if (binding) binding->QueryInterface(IID_IBinding, binding_.put());
        return S_OK;
    }
    STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG statusCode, LPCWSTR) override {
        if (statusCode == BINDSTATUS_BEGINDOWNLOADDATA || statusCode == BINDSTATUS_ENDDOWNLOADDATA)
            AskBinding();
        // Every piece of progress is a chance to give up a download nobody wants.
        return cancelled_ && *cancelled_ ? E_ABORT : S_OK;
    }
    STDMETHODIMP OnStopBinding(HRESULT, LPCWSTR) override {
        AskBinding();
        binding_.reset();
        return S_OK;
    }
    STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO*) override {
        // An update check must see the server's file of today, not a cached answer.
        if (flags) *flags |= BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // IHttpNegotiate.
    STDMETHODIMP BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* extraHeaders) override {
        if (extraHeaders) *extraHeaders = nullptr;
        return S_OK;
    }
    STDMETHODIMP OnResponse(DWORD code, LPCWSTR, LPCWSTR, LPWSTR* extraHeaders) override {
        if (extraHeaders) *extraHeaders = nullptr;
        if (status_ == 0) status_ = code;
        return S_OK;
    }

private:
    void AskBinding() {
        if (status_ != 0 || !binding_) return;
        win32::ComPtr<IWinInetHttpInfo> info;
        if (FAILED(binding_->QueryInterface(IID_IWinInetHttpInfo, info.put())) || !info) return;
        DWORD code = 0;
        DWORD size = sizeof code;
        if (SUCCEEDED(info->QueryInfo(kQueryStatusCodeAsNumber, &code, &size, nullptr, nullptr)))
            status_ = code;
    }

    const std::atomic<bool>* cancelled_;
    DWORD status_ = 0;
    win32::ComPtr<IBinding> binding_;
};
#pragma GCC diagnostic pop

std::wstring FolderPath(int folder) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                  path)))
        return {};
    return path;
}

} // namespace

std::wstring LocalUpdateFile() {
    const std::wstring appData = FolderPath(CSIDL_LOCAL_APPDATA);
    if (!appData.empty()) {
        const std::filesystem::path folder = std::filesystem::path(appData) / L"pictoraft";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (std::filesystem::is_directory(folder, error))
            return (folder / L"updateinfo.ini").wstring();
    }
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp, length < MAX_PATH ? length : 0) + L"pictoraft-updateinfo.ini";
}

bool DownloadUpdateFile(const std::wstring& url, const std::wstring& file,
                        const std::atomic<bool>* cancelled) {
    const win32::ComScope com;
    StatusWatcher watcher(cancelled);
    if (FAILED(::URLDownloadToFileW(nullptr, url.c_str(), file.c_str(), 0, &watcher))) return false;
    if (cancelled && *cancelled) return false;
    const DWORD status = watcher.status();
    if (status != 0 && (status < 200 || status > 299)) {
        // The server's error page is no update file.
        ::DeleteFileW(file.c_str());
        return false;
    }
    return true;
}

void UpdateDownload::Start(const std::wstring& url, const std::wstring& file, win32::UiTasks tasks,
                           std::function<void(bool)> done) {
    Cancel();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelled_ = cancelled;
    // Detached: the thread owns everything it touches, and a cancelled one's report
    // is dropped on the window's thread, where the flag is set.
    std::thread([this, url, file, tasks, done = std::move(done), cancelled] {
        const bool downloaded = DownloadUpdateFile(url, file, cancelled.get());
        // `this` is used only when not cancelled, and cancelling comes before it goes.
        tasks.Post([this, done, cancelled, downloaded] {
            if (*cancelled) return;
            cancelled_.reset();
            done(downloaded);
        });
    }).detach();
}

void UpdateDownload::Cancel() {
    if (cancelled_) *cancelled_ = true;
    cancelled_.reset();
}

} // namespace pictoraft
