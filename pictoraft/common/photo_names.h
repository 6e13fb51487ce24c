// Which files pictoraft takes as photos, by name, and what their results are called.
// Phones and cameras write JPEG under several extensions, HEIC/HEIF, PNG and WebP; the
// work list holds JPEG files named ".jpg", which "Load all" and the sharing commands find.
#pragma once

#include <string>

namespace pictoraft {

// True for the extensions .jpg, .jpeg, .jpe, .jfif, .heic, .heif, .png and .webp, in any
// letter case. The content decides how a file is read; the name only decides what is
// listed.
bool IsPhotoFileName(const std::wstring& name);

// The work list's name for a copy of `sourceName`: the name itself for a ".jpg" (its
// letter case kept), otherwise the name with its extension replaced by ".jpg", since
// the copy is always a JPEG.
std::wstring WorkListName(const std::wstring& sourceName);

} // namespace pictoraft
