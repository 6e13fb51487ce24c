// The older stored form of profile passwords: a 16-bit register stream scrambler. The
// key is a setting of the installation; the multiplier and addend are fixed by the
// stored form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pictoraft::ftp {

inline constexpr std::uint16_t kScramblerMultiplier = 52845;
inline constexpr std::uint16_t kScramblerAddend = 22719;
// The key profile files were written with; the setting's default.
inline constexpr std::uint16_t kDefaultScramblerKey = 31467;

std::string Scramble(std::string_view plain, std::uint16_t key);
std::string Unscramble(std::string_view scrambled, std::uint16_t key);

} // namespace pictoraft::ftp
