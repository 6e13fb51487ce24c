#include "pictoraft/picture/jpeg_codec.h"

#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/picture_error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace pictoraft {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return. We jump back
// to the guarded step, which turns the error into an exception. Only libjpeg's frames
// and the step's trivial locals lie between setjmp and longjmp, so nothing with a
// destructor is skipped.
struct ErrorManager {
    jpeg_error_mgr base; // first member: libjpeg hands us a pointer to it
    std::jmp_buf jump;
    std::string ownDetail;      // set when we stop the decoder ourselves
    bool stopRequested = false; // set when the caller's StopSignal ended the work
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

[[noreturn]] void StopDecoding(j_common_ptr info, int code, const char* detail) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.msg_code = code;
    errors->ownDetail = detail;
    JumpOnError(info);
}

// libjpeg goes on past missing data with fill-in (a flat gray lower part), so the
// warnings that mean "data ran short while pixels were still owed" end the decoding at
// once: the first fill-in row is never made, which also stops a small file that claims
// a huge picture. Running out of bytes alone is harmless when every pixel was already
// delivered (a file that lacks only its end marker); that is judged where the decoder
// knows it (arithmetic rows here, progressive scans after the input is consumed).
void HandleMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_HIT_MARKER) JumpOnError(info);
    if (code == JWRN_JPEG_EOF && info->is_decompressor) {
        const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
        // The Huffman decoder says JWRN_HIT_MARKER itself; the arithmetic one fills in
        // silently, so it is judged by the row it was reading.
        if (decoder->arith_code && decoder->input_iMCU_row + 1 < decoder->total_iMCU_rows)
            JumpOnError(info);
    }
}

void DiscardOutput(j_common_ptr) {}

JpegError ErrorFrom(const ErrorManager& errors, j_common_ptr info) {
    if (!errors.ownDetail.empty()) return JpegError(errors.base.msg_code, errors.ownDetail);
    char text[JMSG_LENGTH_MAX] = {};
    errors.base.format_message(info, text);
    return JpegError(errors.base.msg_code, text);
}

template <typename Step> void guarded(ErrorManager& errors, j_common_ptr info, Step&& step) {
    if (setjmp(errors.jump) != 0) {
        if (errors.stopRequested) throw PictureStopped();
        throw ErrorFrom(errors, info);
    }
    step();
}

// A camera's progressive file has about ten scans. Thousands of tiny scans that each
// revisit the whole picture are a known way to make a small file cost minutes.
constexpr int kMaxProgressiveScans = 100;

// libjpeg's progress hook: called while the scans are read and before each batch of
// output rows.
struct ProgressWatch {
    jpeg_progress_mgr base; // first member: libjpeg hands us a pointer to it
    StopSignal stop;
};

void CountScans(j_common_ptr info) {
    if (reinterpret_cast<ProgressWatch*>(info->progress)->stop.requested()) {
        reinterpret_cast<ErrorManager*>(info->err)->stopRequested = true;
        JumpOnError(info);
    }
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxProgressiveScans)
        StopDecoding(info, JERR_BAD_PROGRESSION,
                     "More than 100 scans: not a progression a camera or editor makes");
}

void InstallErrorManager(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = HandleMessage;
    errors.base.output_message = DiscardOutput;
}

// Bounds libjpeg's own working memory (progressive coefficients, line buffers).
constexpr long kMaxLibraryMemory = 1L << 30;

class Decompressor {
public:
    explicit Decompressor(StopSignal stop = {}) {
        InstallErrorManager(errors_);
        info_.err = &errors_.base;
        try {
            run([this] { jpeg_create_decompress(&info_); });
        } catch (...) {
            jpeg_destroy_decompress(&info_);
            throw;
        }
        info_.mem->max_memory_to_use = kMaxLibraryMemory;
        progress_.base.progress_monitor = CountScans;
        progress_.stop = stop;
        info_.progress = &progress_.base;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    template <typename Step> void run(Step&& step) {
        guarded(errors_, reinterpret_cast<j_common_ptr>(&info_), step);
    }
    jpeg_decompress_struct& info() { return info_; }

    void ReadHeader(std::span<const std::uint8_t> stream) {
        run([&] {
            jpeg_mem_src(&info_, stream.data(), static_cast<unsigned long>(stream.size()));
            jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
            jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
            jpeg_save_markers(&info_, JPEG_APP0 + 13, 0xFFFF);
            jpeg_save_markers(&info_, JPEG_COM, 0xFFFF);
            jpeg_read_header(&info_, TRUE);
        });
    }

    // After a progressive stream was consumed: whether its scans brought every
    // coefficient to full precision. A stream cut between two scans decodes without
    // a warning but lacks the detail of the scans that never came.
    bool ProgressionComplete() {
        if (!info_.progressive_mode || info_.coef_bits == nullptr) return true;
        for (int c = 0; c < info_.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info_.coef_bits[c][k] != 0) return false;
        return true;
    }

    void FailUnlessProgressionComplete() {
        if (ProgressionComplete()) return;
        run([this] {
            StopDecoding(reinterpret_cast<j_common_ptr>(&info_), JWRN_JPEG_EOF,
                         "Premature end of JPEG file: scans are missing");
        });
    }

private:
    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
    ProgressWatch progress_{};
};

class Compressor {
public:
    Compressor() {
        InstallErrorManager(errors_);
        info_.err = &errors_.base;
        try {
            run([this] { jpeg_create_compress(&info_); });
        } catch (...) {
            jpeg_destroy_compress(&info_);
            throw;
        }
    }
    ~Compressor() { jpeg_destroy_compress(&info_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    template <typename Step> void run(Step&& step) {
        guarded(errors_, reinterpret_cast<j_common_ptr>(&info_), step);
    }
    jpeg_compress_struct& info() { return info_; }

private:
    jpeg_compress_struct info_{};
    ErrorManager errors_{};
};

std::uint8_t CmykChannel(unsigned ink, unsigned black, bool adobeInverted) {
    if (!adobeInverted) {
        ink = 255 - ink;
        black = 255 - black;
    }
    return static_cast<std::uint8_t>((ink * black + 127) / 255);
}

void CmykToBgrRow(const std::uint8_t* line, int width, bool adobeInverted, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const auto* cmyk = &line[4 * static_cast<std::size_t>(x)];
        out[3 * x + 0] = CmykChannel(cmyk[2], cmyk[3], adobeInverted);
        out[3 * x + 1] = CmykChannel(cmyk[1], cmyk[3], adobeInverted);
        out[3 * x + 2] = CmykChannel(cmyk[0], cmyk[3], adobeInverted);
    }
}

} // namespace

JpegHeader ReadJpegHeader(std::span<const std::uint8_t> stream) {
    Decompressor decoder;
    decoder.ReadHeader(stream);
    auto& info = decoder.info();
    JpegHeader header;
    header.width = static_cast<int>(info.image_width);
    header.height = static_cast<int>(info.image_height);
    header.progressive = jpeg_has_multiple_scans(&info) != 0;
    header.components = info.num_components;
    for (auto* marker = info.marker_list; marker != nullptr; marker = marker->next)
        CollectMetadata(header.metadata, marker->marker,
                        std::span<const std::uint8_t>(marker->data, marker->data_length));
    if (!header.metadata.exif.empty()) header.orientation = ExifOrientation(header.metadata.exif);
    JOCTET* profile = nullptr;
    unsigned int profileSize = 0;
    decoder.run([&] { jpeg_read_icc_profile(&info, &profile, &profileSize); });
    if (profile != nullptr) {
        header.iccProfile.assign(profile, profile + profileSize);
        std::free(profile);
    }
    return header;
}

struct JpegBandDecoder::State {
    explicit State(StopSignal stop) : decoder(stop) {}
    Decompressor decoder;
    bool cmyk = false;
    bool started = false;
    PixelFormat format = PixelFormat::Bgr24;
    std::vector<std::uint8_t> cmykLine;
};

JpegBandDecoder::JpegBandDecoder(std::span<const std::uint8_t> stream, StopSignal stop)
    : state_(std::make_unique<State>(stop)) {
    state_->decoder.ReadHeader(stream);
    auto& info = state_->decoder.info();
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        state_->format = PixelFormat::Gray8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        state_->cmyk = true;
        break;
    default:
        info.out_color_space = JCS_EXT_BGR;
        break;
    }
    info.dct_method = JDCT_ISLOW;
    info.scale_num = 1;
    info.scale_denom = 1;
    info.quantize_colors = FALSE;
}

JpegBandDecoder::~JpegBandDecoder() = default;

int JpegBandDecoder::width() const {
    return static_cast<int>(state_->decoder.info().image_width);
}

int JpegBandDecoder::height() const {
    return static_cast<int>(state_->decoder.info().image_height);
}

PixelFormat JpegBandDecoder::format() const {
    return state_->format;
}

int JpegBandDecoder::RowsRead() const {
    return static_cast<int>(state_->decoder.info().output_scanline);
}

int JpegBandDecoder::ReadRows(std::span<std::uint8_t* const> rows) {
    auto& decoder = state_->decoder;
    auto& info = decoder.info();
    if (!state_->started) {
        decoder.run([&] { jpeg_start_decompress(&info); });
        state_->started = true;
        // A progressive stream has been read whole by now.
        decoder.FailUnlessProgressionComplete();
        if (state_->cmyk) state_->cmykLine.resize(static_cast<std::size_t>(info.output_width) * 4);
    }
    const int count = static_cast<int>(
        std::min<std::size_t>(rows.size(), info.output_height - info.output_scanline));
    int done = 0;
    while (done < count) {
        JDIMENSION got = 0;
        if (state_->cmyk) {
            JSAMPROW line = state_->cmykLine.data();
            decoder.run([&] { got = jpeg_read_scanlines(&info, &line, 1); });
            if (got == 1)
                CmykToBgrRow(state_->cmykLine.data(), width(), info.saw_Adobe_marker != 0,
                             rows[static_cast<std::size_t>(done)]);
        } else {
            JSAMPARRAY next = const_cast<JSAMPARRAY>(rows.data() + done);
            decoder.run([&] {
                got = jpeg_read_scanlines(&info, next, static_cast<JDIMENSION>(count - done));
            });
        }
        // A memory source never suspends; no rows would mean a decoder that stopped.
        if (got == 0) throw std::logic_error("The JPEG decoder gave no rows");
        done += static_cast<int>(got);
    }
    return count;
}

void JpegBandDecoder::finish() {
    auto& decoder = state_->decoder;
    decoder.run([&] { jpeg_finish_decompress(&decoder.info()); });
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> stream, StopSignal stop) {
    JpegBandDecoder decoder(stream, stop);
    // Refuses oversized pictures before libjpeg allocates its buffers.
    Bitmap bitmap(decoder.width(), decoder.height(), decoder.format());
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        rows[static_cast<std::size_t>(y)] = bitmap.row(y);
    decoder.ReadRows(rows);
    decoder.finish();
    return bitmap;
}

bool IsRgbProfile(std::span<const std::uint8_t> profile) {
    constexpr std::size_t kColourSpaceField = 16;
    return profile.size() >= 128 && profile[kColourSpaceField] == 'R' &&
           profile[kColourSpaceField + 1] == 'G' && profile[kColourSpaceField + 2] == 'B' &&
           profile[kColourSpaceField + 3] == ' ';
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, bool progressive) {
    return EncodeJpeg(bitmap, JpegEncoding{progressive, 90, {}, {}});
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, const JpegEncoding& encoding) {
    Bitmap gray24;
    const Bitmap* source = &bitmap;
    if (bitmap.format() != PixelFormat::Bgr24) {
        gray24 = bitmap;
        gray24.ToBgr24();
        source = &gray24;
    }

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg grows the buffer with malloc and may have replaced it when an error strikes.
    struct BufferOwner {
        unsigned char*& buffer;
        ~BufferOwner() { std::free(buffer); }
    } owner{buffer};

    Compressor encoder;
    auto& info = encoder.info();
    encoder.run([&] {
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(source->width());
        info.image_height = static_cast<JDIMENSION>(source->height());
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, encoding.quality, TRUE);
        if (encoding.progressive) jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        for (const auto& segment : encoding.segments)
            jpeg_write_marker(&info, segment.marker, segment.payload.data(),
                              static_cast<unsigned>(segment.payload.size()));
        if (IsRgbProfile(encoding.iccProfile))
            jpeg_write_icc_profile(&info, encoding.iccProfile.data(),
                                   static_cast<unsigned>(encoding.iccProfile.size()));
    });
    for (int y = 0; y < source->height(); ++y) {
        JSAMPROW row = const_cast<std::uint8_t*>(source->row(y));
        encoder.run([&] { jpeg_write_scanlines(&info, &row, 1); });
    }
    encoder.run([&] { jpeg_finish_compress(&info); });
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

} // namespace pictoraft
