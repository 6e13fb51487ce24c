// jpeg-floor: decodes each JPEG file at full size with the accurate integer transform and
// encodes it again at quality 90 (libjpeg's defaults, baseline), without resizing, on
// a few threads. No batch resizer can do less per photo, so its time is the floor the
// whole-batch comparison measures the resizers against.
//
//   jpeg-floor [--jobs N] [--decode-only] [--out DIR] FILE...

#include <atomic>
#include <charconv>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace {

struct ErrorJump {
    jpeg_error_mgr base; // first member: libjpeg hands us a pointer to it
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void DiscardMessage(j_common_ptr) {}

std::string MessageOf(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    return text;
}

struct RgbImage {
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    std::vector<std::uint8_t> pixels;
};

class Decoder {
public:
    Decoder() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JumpOnError;
        errors.base.output_message = DiscardMessage;
        jpeg_create_decompress(&info);
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    jpeg_decompress_struct info{};
    ErrorJump errors{};
};

class Encoder {
public:
    Encoder() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JumpOnError;
        errors.base.output_message = DiscardMessage;
        jpeg_create_compress(&info);
    }
    ~Encoder() {
        jpeg_destroy_compress(&info);
        std::free(stream);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    jpeg_compress_struct info{};
    ErrorJump errors{};
    unsigned char* stream = nullptr; // jpeg_mem_dest's buffer, malloc'ed by libjpeg
    unsigned long streamSize = 0;
};

// Between setjmp and a jump only libjpeg's frames and the objects owned by the caller
// or by the decoder lie, so the jump skips no destructor.
bool Decode(const std::vector<std::uint8_t>& file, RgbImage& image, std::string& error) {
    Decoder decoder;
    auto& info = decoder.info;
    if (setjmp(decoder.errors.jump) != 0) {
        error = MessageOf(reinterpret_cast<j_common_ptr>(&info));
        return false;
    }
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    image.pixels.resize(std::size_t{image.width} * image.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.pixels[std::size_t{info.output_scanline} * image.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool Encode(RgbImage& image, Encoder& encoder, std::string& error) {
    auto& info = encoder.info;
    if (setjmp(encoder.errors.jump) != 0) {
        error = MessageOf(reinterpret_cast<j_common_ptr>(&info));
        return false;
    }
    jpeg_mem_dest(&info, &encoder.stream, &encoder.streamSize);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &image.pixels[std::size_t{info.next_scanline} * image.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool WriteFile(const std::filesystem::path& path, const unsigned char* data, unsigned long size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

struct Settings {
    unsigned jobs = 2;
    bool decodeOnly = false;
    std::filesystem::path outputFolder;
    std::vector<std::filesystem::path> files;
};

// The error text of one photo, or nothing when it went through.
std::optional<std::string> ProcessPhoto(const Settings& settings,
                                        const std::filesystem::path& source) {
    const auto bytes = ReadFile(source);
    if (!bytes) return "cannot read the file";
    RgbImage image;
    std::string error;
    if (!Decode(*bytes, image, error)) return "decoding failed: " + error;
    if (settings.decodeOnly) return std::nullopt;
    Encoder encoder;
    if (!Encode(image, encoder, error)) return "encoding failed: " + error;
    auto target = settings.outputFolder / source.filename();
    target.replace_extension(".jpg");
    if (!WriteFile(target, encoder.stream, encoder.streamSize))
        return "cannot write " + target.string();
    return std::nullopt;
}

std::optional<Settings> ParseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--jobs" && i + 1 < argc) {
            const std::string text = argv[++i];
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), settings.jobs);
            if (error != std::errc() || end != text.data() + text.size() || settings.jobs < 1 ||
                settings.jobs > 256)
                return std::nullopt;
        } else if (argument == "--out" && i + 1 < argc) {
            settings.outputFolder = argv[++i];
        } else if (argument == "--decode-only") {
            settings.decodeOnly = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return std::nullopt;
        } else {
            settings.files.emplace_back(argument);
        }
    }
    if (settings.files.empty() || (!settings.decodeOnly && settings.outputFolder.empty()))
        return std::nullopt;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    const auto settings = ParseArguments(argc, argv);
    if (!settings) {
        std::cerr << "usage: jpeg-floor [--jobs N] [--decode-only] [--out DIR] FILE...\n"
                     "  --out is needed unless --decode-only is given\n";
        return 2;
    }
    if (!settings->decodeOnly && !std::filesystem::is_directory(settings->outputFolder)) {
        std::cerr << "jpeg-floor: no such folder: " << settings->outputFolder.string() << "\n";
        return 2;
    }

    std::atomic<std::size_t> nextPhoto{0};
    std::atomic<bool> anyFailed{false};
    std::mutex errorOutput;
    auto worker = [&] {
        for (auto index = nextPhoto++; index < settings->files.size(); index = nextPhoto++) {
            const auto& source = settings->files[index];
            if (const auto error = ProcessPhoto(*settings, source)) {
                anyFailed = true;
                const std::lock_guard lock(errorOutput);
                std::cerr << "jpeg-floor: " << source.string() << ": " << *error << "\n";
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < settings->jobs; ++i)
            workers.emplace_back(worker);
    }
    return anyFailed ? 1 : 0;
}
