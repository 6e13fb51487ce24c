// Loads a library by bare name, as a careless program would, optionally after
// restricting the search: the planting test's proof that a planted library is found.
#include "win32/dll_search.h"

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    if (argc > 2 && std::wcscmp(argv[2], L"restricted") == 0) win32::RestrictDllSearch();
    return ::LoadLibraryW(argv[1]) ? 0 : 1;
}
