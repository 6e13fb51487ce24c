#include "tools/pictoraft-cli/options.h"

#include "pictoraft/picture/resample.h"

#include <algorithm>
#include <charconv>

namespace pictoraft::cli {

namespace {

int ParseNumber(const std::string& option, const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || next != end || value < lowest || value > highest)
        throw UsageError(option + " needs a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", not \"" + text + "\"");
    return value;
}

PictureSize ParseExactSize(const std::string& text) {
    const auto cross = text.find_first_of("xX");
    if (cross == std::string::npos)
        throw UsageError("--to needs WIDTHxHEIGHT, not \"" + text + "\"");
    return {ParseNumber("--to", text.substr(0, cross), 1, 65500),
            ParseNumber("--to", text.substr(cross + 1), 1, 65500)};
}

int ParseFilter(const std::string& text) {
    std::string wanted = text;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (int index = 0; index < resampleFilterCount; ++index) {
        std::string name(resampleFilters[index].name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == wanted) return index;
    }
    throw UsageError("Unknown filter \"" + text + "\"");
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::optional<FileFormat> FormatFromExtension(const std::filesystem::path& path) {
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension == ".bmp") return FileFormat::Bmp;
    if (extension == ".jpg" || extension == ".jpeg") return FileFormat::Jpeg;
    return std::nullopt;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    if (arguments.empty()) return options;
    const std::string& command = arguments[0];
    if (command == "--help" || command == "-h" || command == "help") return options;
    if (command == "resize")
        options.command = Command::Resize;
    else if (command == "rotate")
        options.command = Command::RotateRight; // the direction option below is required
    else if (command == "sharpen")
        options.command = Command::Sharpen;
    else
        throw UsageError("Unknown command \"" + command + "\"");

    bool directionGiven = false;
    bool sizeGiven = false;
    bool onlyFiles = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        auto resizeOnly = [&] {
            if (options.command != Command::Resize)
                throw UsageError(argument + " belongs to the resize command");
        };
        if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(PathFromUtf8(argument));
        } else if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "--help" || argument == "-h") {
            options.command = Command::Help;
            return options;
        } else if (argument == "--size") {
            resizeOnly();
            options.targetSize = ParseNumber(argument, value(), 0, 65500);
            sizeGiven = true;
        } else if (argument == "--to") {
            resizeOnly();
            options.exactSize = ParseExactSize(value());
        } else if (argument == "--filter") {
            resizeOnly();
            options.filterIndex = ParseFilter(value());
        } else if (argument == "--no-sharpen") {
            resizeOnly();
            options.sharpen = false;
        } else if (argument == "--jobs") {
            options.jobs = static_cast<unsigned>(ParseNumber(argument, value(), 1, 256));
        } else if (argument == "--out") {
            options.outputFolder = PathFromUtf8(value());
        } else if (argument == "-o") {
            options.outputFile = PathFromUtf8(value());
        } else if (argument == "--left" || argument == "--right") {
            if (options.command != Command::RotateLeft && options.command != Command::RotateRight)
                throw UsageError(argument + " belongs to the rotate command");
            options.command = argument == "--left" ? Command::RotateLeft : Command::RotateRight;
            directionGiven = true;
        } else {
            throw UsageError("Unknown option \"" + argument + "\"");
        }
    }

    if ((options.command == Command::RotateLeft || options.command == Command::RotateRight) &&
        !directionGiven)
        throw UsageError("rotate needs --left or --right");
    if (sizeGiven && options.exactSize) throw UsageError("--size and --to exclude each other");
    if (options.files.empty()) throw UsageError("No files given");
    if (options.outputFile && options.files.size() != 1)
        throw UsageError("-o takes exactly one input file");
    if (options.outputFile && options.outputFolder)
        throw UsageError("-o and --out exclude each other");
    if (options.outputFile && !FormatFromExtension(*options.outputFile))
        throw UsageError("-o needs a name ending in .bmp, .jpg or .jpeg");
    return options;
}

const char* const helpText =
    "Usage:\n"
    "  pictoraft-cli resize [--size N | --to WxH] [--filter NAME] [--no-sharpen]\n"
    "                       [--jobs N] [--out DIR | -o FILE] FILE...\n"
    "  pictoraft-cli rotate --left|--right [--jobs N] [--out DIR | -o FILE] FILE...\n"
    "  pictoraft-cli sharpen [--jobs N] [--out DIR | -o FILE] FILE...\n"
    "  pictoraft-cli --help\n"
    "\n"
    "Pictures are JPEG or 24-bit BMP files, recognised by their content. A result keeps\n"
    "its input's format and replaces the input, unless --out or -o says otherwise.\n"
    "A file is replaced only once its new content is completely written.\n"
    "\n"
    "resize\n"
    "  --size N      the longer side becomes N pixels (default 400); the other side keeps\n"
    "                the proportions, rounded to the nearest pixel. Pictures that already\n"
    "                fit, and every picture with --size 0, are copied byte for byte:\n"
    "                pictures are never enlarged. A side that would round to 0 pixels\n"
    "                fails that file.\n"
    "  --to WxH      resample to exactly W x H pixels (enlarging too).\n"
    "  --filter NAME none, box, triangle, hermite, bell, b-spline (default), lanczos3\n"
    "                or mitchell. none is a plain stretch that drops or repeats pixels.\n"
    "  --no-sharpen  skip the sharpening (strength 2.0) that follows every resize; with\n"
    "                sharpening a result must be at least 3 x 3 pixels.\n"
    "\n"
    "rotate\n"
    "  --left        a quarter turn counter-clockwise\n"
    "  --right       a quarter turn clockwise\n"
    "\n"
    "sharpen         sharpen with strength 2.0 (pictures of at least 3 x 3 pixels)\n"
    "\n"
    "Common options\n"
    "  --jobs N      work on N files at once (default: one per processor)\n"
    "  --out DIR     write results into DIR under their own names (DIR is created)\n"
    "  -o FILE       with a single input: write exactly FILE, as BMP when its name\n"
    "                ends in .bmp and as JPEG when it ends in .jpg or .jpeg\n"
    "  --            everything after this is a file name\n"
    "\n"
    "JPEG results are encoded at quality 90; a progressive input stays progressive.\n"
    "Nothing but the pixels survives re-encoding (no metadata).\n"
    "\n"
    "Each failed file is reported on its own line and the others go on. A progress line\n"
    "is shown while standard error is a terminal.\n"
    "\n"
    "Exit status: 0 when every file succeeded, 1 when any failed, 2 for a bad command line.\n";

} // namespace pictoraft::cli
