// Libraries come from the system folder only. A program started from a downloads
// folder must never load a DLL that merely sits beside it under a system DLL's name.
#pragma once

#include "win32/handle.h"

namespace win32 {

// Call first thing at process start: later LoadLibrary calls by bare name search the
// system folder only (SetDefaultDllDirectories where the system has it; otherwise the
// program's own folder is taken out of the search with SetDllDirectory("")).
void RestrictDllSearch();

// Loads a library by its full path in the system folder; empty when it is missing.
Module LoadSystemLibrary(const wchar_t* fileName);

// A function of a library loaded with LoadSystemLibrary, or null.
template <typename Function> Function SystemFunction(const Module& library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(library.get(), name)));
}

} // namespace win32
