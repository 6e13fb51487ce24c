// Registry writes and deletions of the task commands and undo commands, by the
// root numbers of task lines (0 classes root ... 5 dynamic data; other numbers
// name no root and fail). One leading "\" of a key path is ignored; a non-empty
// computer name works on that computer's registry. Windows builds only.
#pragma once

#include <string_view>

namespace installer {

enum class RegistryValueType : int {
    None = 0,
    Text = 1,
    Number = 4, // the data read by the number rule, as a 32-bit number value
};

// Creates or opens the key. 1 on success.
int CreateRegistryKey(int root, std::string_view path, std::string_view computer = {});

// Writes into an existing key; 0 when it cannot be opened, otherwise 1 whether or
// not the value itself could be written. Type None writes nothing.
int SetRegistryValue(int root, std::string_view path, std::string_view name, std::string_view data,
                     RegistryValueType type, std::string_view computer = {});

// CreateRegistryKey, then SetRegistryValue's result.
int WriteRegistryValue(int root, std::string_view path, std::string_view name,
                       std::string_view data, RegistryValueType type,
                       std::string_view computer = {});

// The key alone; fails on a key with sub-keys, as NT does. 1 on success.
int DeleteRegistryKey(int root, std::string_view path, std::string_view computer = {});

// The key and everything below it. 1 when the key is gone.
int DeleteRegistryKeyTree(int root, std::string_view path);

int DeleteRegistryValue(int root, std::string_view path, std::string_view name,
                        std::string_view computer = {});

} // namespace installer
