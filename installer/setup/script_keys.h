// The scalar keys of the script as a table: where each lives and how it is read.
#pragma once

#include "installer/setup/script.h"

#include <span>
#include <string_view>
#include <variant>

namespace installer {

struct ScriptKey {
    enum class Kind { Text, Expanded, Flag, Number };
    std::string_view section;
    std::string_view key;
    Kind kind;
    std::variant<std::string ScriptSettings::*, bool ScriptSettings::*,
                 std::int32_t ScriptSettings::*>
        field;
};

// In the order the settings are read.
std::span<const ScriptKey> ScriptKeys();

} // namespace installer
