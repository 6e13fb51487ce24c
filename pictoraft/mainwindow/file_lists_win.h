// File helpers of the main window that the holding folder also uses.
#pragma once

#include "win32/controls.h"

#include <string>
#include <vector>

namespace pictoraft {

// Appends the bare names of every directory entry the system's search returns for
// `mask` (a folder path plus "*.jpg"), any attribute, folders included; nothing when
// the search finds nothing or fails. The list is not emptied first.
void ListFilesByMask(const std::wstring& mask, const win32::ListBoxControl& list);
// The same names in a list of their own.
std::vector<std::wstring> FilesByMask(const std::wstring& mask);
// The bare names of the photo files in `folder` (which ends with "\"), in the order the
// file system gives them: one search over every name, kept by extension, so that no
// file is listed twice and no short-name alias lets another extension in.
std::vector<std::wstring> PhotoFilesIn(const std::wstring& folder);

// The system's file browser in a new window rooted at `folder`; failures are silent.
void OpenFolderInFileBrowser(const std::wstring& folder);

// The system's program for the file's type opens it; failures are silent.
void OpenWithItsProgram(const std::wstring& path);

} // namespace pictoraft
