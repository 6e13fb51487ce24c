// A program started from a downloads folder must not load a library that sits beside
// it under a system library's name. Wine prefers its own built-in libraries, so the
// test asks it to prefer files on disk for the planted names, as Windows would; the
// probe shows that such a planted file is then really picked up by a careless load.
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testing_ui;

// Libraries the programs use or the system may pull in on their behalf that Windows
// does not protect by name (they are not "known DLLs").
//
// Not uxtheme.dll nor msimg32.dll: Wine's own common controls load them on first use by
// a mechanism outside the import tables that searches the program's folder whatever
// the program asked for (Windows takes them from its own folder).
constexpr std::array kPlantedNames{
    L"comctl32.dll", L"version.dll", L"crypt32.dll",  L"riched20.dll", L"riched32.dll",
    L"msftedit.dll", L"mapi32.dll",  L"dwmapi.dll",   L"winmm.dll",    L"userenv.dll",
    L"secur32.dll",  L"wsock32.dll", L"iphlpapi.dll", L"dnsapi.dll",   L"mswsock.dll",
    L"netapi32.dll", L"propsys.dll", L"cryptbase.dll"};

// What a static import may name: libraries that every supported Windows loads from its
// own folder whatever lies beside the program.
const std::vector<std::string> kProtectedImports{
    "kernel32.dll", "user32.dll", "gdi32.dll",    "msvcrt.dll",   "advapi32.dll",
    "shell32.dll",  "ole32.dll",  "oleaut32.dll", "comdlg32.dll", "shlwapi.dll",
    "ws2_32.dll",   "urlmon.dll", "wininet.dll",  "rpcrt4.dll",   "imm32.dll"};

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The DLL names of a PE file's import table, read from the file itself.
std::vector<std::string> ImportedLibraries(const fs::path& exe, bool withDelayed = false) {
    std::ifstream in(exe, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = [&](std::size_t offset, std::size_t size) {
        if (offset + size > file.size()) throw std::runtime_error("truncated PE file");
        return file.data() + offset;
    };
    const auto dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    const auto nt = *reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        at(static_cast<std::size_t>(dos.e_lfanew), sizeof(IMAGE_NT_HEADERS64)));
    const IMAGE_DATA_DIRECTORY imports =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
        at(static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
               nt.FileHeader.SizeOfOptionalHeader,
           sizeof(IMAGE_SECTION_HEADER) * nt.FileHeader.NumberOfSections));
    auto fileOffset = [&](DWORD rva) -> std::size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        throw std::runtime_error("import outside every section");
    };
    std::vector<std::string> names;
    if (imports.VirtualAddress != 0) {
        for (std::size_t offset = fileOffset(imports.VirtualAddress);;
             offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto descriptor = *reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
                at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
            if (descriptor.Name == 0) break;
            names.push_back(Lower(at(fileOffset(descriptor.Name), 1)));
        }
    }
    if (withDelayed) {
        const IMAGE_DATA_DIRECTORY delayed =
            nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
        if (delayed.VirtualAddress != 0) {
            for (std::size_t offset = fileOffset(delayed.VirtualAddress);;
                 offset += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
                const auto descriptor = *reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(
                    at(offset, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)));
                if (descriptor.DllNameRVA == 0) break;
                names.push_back(Lower(at(fileOffset(descriptor.DllNameRVA), 1)));
            }
        }
    }
    return names;
}

// Libraries the system loads for a program's protected imports, from its own folder
// (Windows resolves a known DLL's dependencies there; Wine's differ from Windows').
std::vector<std::string> SystemDependencies(const std::vector<std::string>& imports) {
    wchar_t folder[MAX_PATH];
    ::GetSystemDirectoryW(folder, MAX_PATH);
    std::vector<std::string> found;
    std::vector<std::string> pending = imports;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (std::find(found.begin(), found.end(), name) != found.end()) continue;
        found.push_back(name);
        const fs::path library = fs::path(folder) / name;
        if (!fs::exists(library)) continue;
        for (const std::string& dependency : ImportedLibraries(library, true))
            pending.push_back(dependency);
    }
    return found;
}

class DllPlanting : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        folder_ = fs::path(temp) / ("planting-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const wchar_t* name : kPlantedNames)
            fs::copy_file(PLANTED_LIBRARY, folder_ / name);
        marker_ = folder_ / L"loaded.marker";
        ::SetEnvironmentVariableW(L"PLANTED_MARKER", marker_.c_str());
    }
    void TearDown() override {
        for (const std::wstring& key : overrideKeys_)
            ::SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        ::SetEnvironmentVariableW(L"PLANTED_MARKER", nullptr);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Wine reads its load order from the registry per program: make it prefer
    // libraries on disk for the planted names, as Windows always does.
    void PreferLibrariesOnDisk(const std::wstring& exeName,
                               const std::vector<std::string>& exempt) {
        const std::wstring key = L"Software\\Wine\\AppDefaults\\" + exeName + L"\\DllOverrides";
        HKEY handle = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        win32::RegistryKey owned(handle);
        overrideKeys_.push_back(L"Software\\Wine\\AppDefaults\\" + exeName);
        const wchar_t order[] = L"native,builtin";
        for (const wchar_t* name : kPlantedNames) {
            if (std::find(exempt.begin(), exempt.end(), Lower(fs::path(name).string())) !=
                exempt.end())
                continue;
            std::wstring stem = name;
            stem.resize(stem.size() - 4);
            ::RegSetValueExW(handle, stem.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                             sizeof order);
        }
    }

    // Runs a copy of the program from the planted folder for a few seconds.
    void RunFromPlantedFolder(const fs::path& exe, const std::wstring& arguments = L"") {
        // The programs load these by full path; what they need in turn is the system's.
        std::vector<std::string> roots = ImportedLibraries(exe);
        std::vector<std::string> exempt = SystemDependencies(roots);
        for (const std::string& loaded : SystemDependencies({"comctl32.dll", "riched20.dll"}))
            if (loaded != "comctl32.dll" && loaded != "riched20.dll") exempt.push_back(loaded);
        PreferLibrariesOnDisk(exe.filename().wstring(), exempt);
        const fs::path copy = folder_ / exe.filename();
        fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
        Program program = Program::Start(copy.wstring(), arguments);
        program.WaitForExit(3s);
    }

    fs::path folder_;
    fs::path marker_;
    std::vector<std::wstring> overrideKeys_;
};

TEST_F(DllPlanting, ACarelessLoadWouldPickThePlantedLibrary) {
    RunFromPlantedFolder(PLANTING_PROBE, L"mapi32.dll");
    EXPECT_TRUE(fs::exists(marker_))
        << "the planted library was not found: the test proves nothing";
    fs::remove(marker_);
    RunFromPlantedFolder(PLANTING_PROBE, L"mapi32.dll restricted");
    EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(DllPlanting, NoProgramLoadsALibraryPlantedBesideIt) {
    for (const wchar_t* exe : {PICTORAFT_EXE, SETUPSTUB_EXE, UNINST_EXE}) {
        SCOPED_TRACE(fs::path(exe).filename().string());
        for (const std::string& library : ImportedLibraries(exe))
            EXPECT_NE(std::find(kProtectedImports.begin(), kProtectedImports.end(), library),
                      kProtectedImports.end())
                << library << " is imported but not protected by the system";
        RunFromPlantedFolder(exe);
        EXPECT_FALSE(fs::exists(marker_));
        fs::remove(marker_);
    }
}

} // namespace
