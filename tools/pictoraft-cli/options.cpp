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

std::uint64_t ParseCount(const std::string& option, const std::string& text) {
    constexpr std::uint64_t kHighest = std::uint64_t{1} << 50;
    std::uint64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || next != end || value < 1 || value > kHighest)
        throw UsageError(option + " needs a positive whole number, not \"" + text + "\"");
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
    for (int index = 0; index < kResampleFilterCount; ++index) {
        std::string name(kResampleFilters[index].name);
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

Options ParseOptions(const std::vector<std::string>& arguments,
                     const PatternExpander& expandPattern) {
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
            if (!expandPattern || argument.find_first_of("*?") == std::string::npos) {
                options.files.push_back(PathFromUtf8(argument));
                continue;
            }
            const auto matches = expandPattern(argument);
            if (matches.empty()) throw UsageError("No file matches \"" + argument + "\"");
            for (const auto& match : matches)
                options.files.push_back(PathFromUtf8(match));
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
        } else if (argument == "--in-place") {
            options.inPlace = true;
        } else if (argument == "--suffix") {
            options.suffix = value();
            if (options.suffix->empty() ||
                options.suffix->find_first_of("/\\") != std::string::npos)
                throw UsageError("--suffix needs text without / or \\, such as -small");
        } else if (argument == "--overwrite") {
            options.overwrite = true;
        } else if (argument == "--keep-date") {
            options.keepDate = true;
        } else if (argument == "--keep-orientation") {
            options.keepOrientation = true;
        } else if (argument == "--metadata") {
            const std::string& mode = value();
            if (mode == "none")
                options.metadata = MetadataMode::None;
            else if (mode == "safe")
                options.metadata = MetadataMode::Safe;
            else if (mode == "all")
                options.metadata = MetadataMode::All;
            else
                throw UsageError("--metadata needs none, safe or all, not \"" + mode + "\"");
        } else if (argument == "--max-pixels") {
            options.maxPixels = ParseCount(argument, value());
        } else if (argument == "--max-bytes") {
            resizeOnly();
            options.maxBytes = ParseCount(argument, value());
        } else if (argument == "--max-total-bytes") {
            resizeOnly();
            options.maxTotalBytes = ParseCount(argument, value());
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
    const int destinations = (options.outputFolder ? 1 : 0) + (options.outputFile ? 1 : 0) +
                             (options.suffix ? 1 : 0) + (options.inPlace ? 1 : 0);
    if (destinations == 0)
        throw UsageError("say where results go: --out DIR, -o FILE, --suffix TEXT, or "
                         "--in-place to replace the originals");
    if (destinations > 1) throw UsageError("--out, -o, --suffix and --in-place exclude each other");
    if (options.outputFile && !FormatFromExtension(*options.outputFile))
        throw UsageError("-o needs a name ending in .bmp, .jpg or .jpeg");
    return options;
}

const char* const helpText =
    "Usage:\n"
    "  pictoraft-cli resize [--size N | --to WxH] [--filter NAME] [--no-sharpen]\n"
    "                       [--max-bytes N] [--max-total-bytes N] WHERE [OPTIONS] FILE...\n"
    "  pictoraft-cli rotate --left|--right WHERE [OPTIONS] FILE...\n"
    "  pictoraft-cli sharpen WHERE [OPTIONS] FILE...\n"
    "  pictoraft-cli --help\n"
    "\n"
    "Pictures are JPEG, 24-bit BMP, PNG, WebP or HEIF (HEIC) files, recognised by their\n"
    "content. A JPEG or BMP result keeps its input's format; PNG, WebP and HEIF inputs\n"
    "give JPEG results named with .jpg (photo.heic: photo.jpg), always encoded anew,\n"
    "transparent parts laid onto white, an animation's first frame; --in-place refuses\n"
    "them. Other formats (GIF, TIFF, AVIF...) fail with a line naming the format.\n"
    "WHERE says where results go, and must be given:\n"
    "  --out DIR     into DIR under their own names (DIR is created); two inputs of the\n"
    "                same name are refused before any work starts\n"
    "  -o FILE       with a single input: exactly FILE, as BMP when its name ends in\n"
    "                .bmp and as JPEG when it ends in .jpg or .jpeg\n"
    "  --suffix TEXT beside each input, TEXT added to its name (photo.jpg with -small:\n"
    "                photo-small.jpg); inputs already ending in TEXT are skipped\n"
    "  --in-place    replace the inputs themselves\n"
    "An existing result file is not replaced (that file fails, the others go on) unless\n"
    "--overwrite is given. A file is replaced only once its new content is completely\n"
    "written; a symbolic link is written through to its file, a read-only file is refused.\n"
    "\n"
    "resize\n"
    "  --size N      the longer side becomes N pixels (default 400); the other side keeps\n"
    "                the proportions, rounded to the nearest pixel. Pictures that already\n"
    "                fit, and every picture with --size 0, are copied byte for byte (PNG,\n"
    "                WebP and HEIF ones encoded as JPEG at their size): pictures are never\n"
    "                enlarged. A side that would round to 0 pixels fails that file.\n"
    "  --to WxH      resample to exactly W x H pixels (enlarging too).\n"
    "  --filter NAME none, box, triangle, hermite, bell, b-spline (default), lanczos3\n"
    "                or mitchell. none is a plain stretch that drops or repeats pixels.\n"
    "  --no-sharpen  skip the sharpening (strength 2.0) that follows every resize; with\n"
    "                sharpening a result must be at least 3 x 3 pixels.\n"
    "  --max-bytes N each result at most N bytes: encoded at quality 90, then at the\n"
    "                highest quality down to 40 that fits, then smaller (same proportions,\n"
    "                quality 40) until it fits; a file that cannot fit fails. Each file's\n"
    "                size, quality and bytes are reported. A picture that needs no resize\n"
    "                and is already small enough is copied unchanged.\n"
    "  --max-total-bytes N  all results together at most N bytes: each of the files gets\n"
    "                an equal share (and at most --max-bytes when both are given).\n"
    "\n"
    "rotate\n"
    "  --left        a quarter turn counter-clockwise\n"
    "  --right       a quarter turn clockwise\n"
    "\n"
    "sharpen         sharpen with strength 2.0 (pictures of at least 3 x 3 pixels)\n"
    "\n"
    "Common options\n"
    "  --overwrite   replace result files that exist already\n"
    "  --keep-date   give each result its input's modification time\n"
    "  --keep-orientation  work on the pixels as stored; by default a JPEG's Exif\n"
    "                orientation is applied first, so results stand upright (--size and\n"
    "                --to then mean the upright sides). A HEIF's rotation and mirror are\n"
    "                part of its picture and always applied.\n"
    "  --metadata none|safe|all  the photo details (Exif, XMP, IPTC) JPEG results keep:\n"
    "                none (default): none at all; copies made byte for byte are left as\n"
    "                they are, with everything the input had.\n"
    "                safe: the date and time taken (with sub-seconds and offset), camera\n"
    "                make and model, lens, exposure, aperture, ISO, focal length, flash,\n"
    "                white balance, description, artist and copyright. Never the GPS\n"
    "                position, thumbnail, maker notes, serial numbers, owner, XMP or IPTC;\n"
    "                byte copies are filtered too, their compressed data left untouched.\n"
    "                all: everything but the embedded thumbnail.\n"
    "                With safe and all the orientation is written as 1 when the pixels\n"
    "                were stood upright, and the pixel sizes are the result's. An Exif\n"
    "                block that cannot be read is left out with a warning.\n"
    "  --max-pixels N  fail pictures whose header claims more than N pixels, before\n"
    "                decoding them (default 300000000)\n"
    "  --jobs N      work on N files at once (default: one per processor)\n"
    "  --            everything after this is a file name\n"
    "\n"
    "JPEG results are encoded at quality 90; a progressive input stays progressive.\n"
    "An RGB colour (ICC) profile always survives re-encoding; other metadata as --metadata\n"
    "says. Copies made byte for byte keep everything, the orientation tag included, unless\n"
    "--metadata safe filters them.\n"
    "\n"
    "Each failed file is reported on its own line and the others go on. A progress line\n"
    "is shown while standard error is a terminal. The last line counts the files done,\n"
    "copied unchanged and failed.\n"
    "\n"
    "Exit status: 0 when every file succeeded, 1 when any failed, 2 for a bad command line.\n";

} // namespace pictoraft::cli
