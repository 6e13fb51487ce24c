// An installer project on disk and what mksetup makes of it.
//
//   PROJECT_DIR/Script.kvs        install script (required)
//   PROJECT_DIR/Languages/*       language files, one per language (at least one)
//   PROJECT_DIR/Wizard.bmp        welcome and finish picture, 155 x 310, 24 bits (optional)
//   PROJECT_DIR/Header.bmp        page header picture, 500 x 60, 24 bits (optional)
//   PROJECT_DIR/Background.bmp    full-screen background picture, 24 bits (optional)
//   PROJECT_DIR/Information.txt   information page text (optional)
//   PROJECT_DIR/License.txt       licence page text (optional)
//   PROJECT_DIR/Files/            the files to install, below the install folder
//
// Texts may be UTF-8 or Windows-1252 with any line ends; task lines use the
// written form of task_lines.h.
#pragma once

#include "tools/mksetup/findings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mksetup {

struct DataMember {
    std::string name;  // below the data folder, "/"-separated, e.g. "Config/Script.kvs"
    std::string bytes; // as the runtime reads them
};

struct PayloadFile {
    std::string name; // below the install folder, "/"-separated
    std::filesystem::path source;
    std::uint64_t size = 0;
    std::uint32_t dosDateTime = 0;
    std::uint32_t attributes = 0;
};

struct Project {
    std::vector<DataMember> data;     // in archive order: Config first, then Languages by name
    std::vector<PayloadFile> payload; // sorted by name
};

struct ReadOptions {
    // Stamp for every member; without it data members get 1980-01-01 00:00 and
    // payload files keep their own modification times.
    std::optional<std::uint32_t> dosDateTime;
};

// Reads and checks the project; the result is usable when findings has no errors.
Project ReadProject(const std::filesystem::path& folder, const ReadOptions& options,
                    Findings& findings);

// DOS date and time (local time) of a file's last modification.
std::uint32_t DosDateTimeOf(const std::filesystem::path& file);

// "YYYY-MM-DD HH:MM:SS" -> DOS date and time; nothing when malformed or outside 1980-2107.
std::optional<std::uint32_t> ParseDosDateTime(const std::string& text);

} // namespace mksetup
