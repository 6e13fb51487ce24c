#include "installer/common/file_name_rule.h"

namespace installer {

namespace {

// The device digits: 1-9, and the superscripts 1, 2, 3 (Windows-1252 bytes, or their
// two-byte UTF-8 forms).
bool IsDeviceDigit(std::string_view digit) {
    if (digit.size() == 1) {
        const auto byte = static_cast<unsigned char>(digit[0]);
        return (byte >= '1' && byte <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
    }
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

} // namespace

bool IsReservedDeviceName(std::string_view name) {
    // The system takes the part before the first dot, without trailing spaces, as the
    // device name: "lpt1.txt" and "CON .log" open the devices.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    std::string upper(base);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
        upper == "CONOUT$")
        return true;
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    return IsDeviceDigit(std::string_view(upper).substr(3));
}

std::optional<std::string> FileNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name == "." || name == "..") return "\"" + std::string(name) + "\" names a folder";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "the name holds a control character";
        if (c == '\\' || c == '/') return "the name holds a path separator (\\ or /)";
        if (c == ':') return "the name holds a colon, which names a drive or a stream";
        if (std::string_view("<>\"|?*").find(c) != std::string_view::npos)
            return std::string("the name holds \"") + c +
                   "\", which Windows refuses in file names (< > \" | ? *)";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "the name ends with a dot or a space, which Windows drops";
    if (IsReservedDeviceName(name))
        return "the name is a device name on Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9)";
    return std::nullopt;
}

} // namespace installer
