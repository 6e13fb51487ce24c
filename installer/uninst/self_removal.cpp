#include "installer/uninst/self_removal.h"

namespace installer {

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    const auto slash = path.find_last_of("\\/");
    const auto dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string result(hasExtension ? path.substr(0, dot) : path);
    result += extension;
    return result;
}

TemporaryCopyNames DrawTemporaryCopyNames(std::string_view tempFolder,
                                          const std::function<unsigned()>& random,
                                          const std::function<bool(const std::string&)>& claim,
                                          const std::function<void(const std::string&)>& release,
                                          int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string stem(tempFolder);
        stem += std::to_string(random() % 1000000000u);
        TemporaryCopyNames names{stem + ".exe", stem + ".dat", stem + ".bat"};
        if (!claim(names.program)) continue;
        if (!claim(names.data)) {
            release(names.program);
            continue;
        }
        if (!claim(names.batch)) {
            release(names.data);
            release(names.program);
            continue;
        }
        return names;
    }
    return {};
}

namespace {

// The command processor expands %NAME% in a batch file even inside quotes: a
// folder named "50%off%" must not turn into another path. Doubled, it stays one "%".
std::string BatchLiteral(std::string_view path) {
    std::string literal;
    for (const char c : path) {
        literal += c;
        if (c == '%') literal += '%';
    }
    return literal;
}

} // namespace

std::string SelfDeleteBatchText(std::string_view programPath, std::string_view batchPath,
                                std::string_view alsoDelete) {
    const std::string program = BatchLiteral(programPath);
    std::string text;
    if (!alsoDelete.empty()) {
        const std::string other = BatchLiteral(alsoDelete);
        text += ":FIRST\r\nDEL \"" + other + "\"\r\nIF EXIST \"" + other + "\" GOTO FIRST\r\n";
    }
    text += ":LOOP\r\nDEL \"";
    text += program;
    text += "\"\r\nIF EXIST \"";
    text += program;
    text += "\" GOTO LOOP\r\nDEL \"";
    text += BatchLiteral(batchPath);
    text += "\"\r\n";
    return text;
}

} // namespace installer
