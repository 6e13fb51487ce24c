// The uninstall records written so far, with the field separator shown as '|' so
// that tests can state them as plain text.
#pragma once

#include "installer/setup/uninstall_records.h"

#include <string>
#include <vector>

namespace installer::test_support {

inline std::vector<std::string> RecordLines() {
    std::vector<std::string> lines;
    for (const auto& record : UninstallRecords()) {
        std::string line = record.line;
        for (char& c : line)
            if (c == '\x01') c = '|';
        lines.push_back(line);
    }
    return lines;
}

} // namespace installer::test_support
