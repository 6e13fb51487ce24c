#include "pictoraft/picture/failure_text.h"

#include "pictoraft/picture/picture_error.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

namespace pictoraft {

std::string JpegProblemInWords(int code, const std::string& libraryText) {
    switch (code) {
    case JERR_INPUT_EOF:
    case JWRN_JPEG_EOF:
        return "the file ends before the picture does";
    case JWRN_HIT_MARKER:
        return "the file ends before the picture does, or its data is damaged";
    case JERR_INPUT_EMPTY:
        return "the file is empty";
    case JERR_NO_SOI:
        return "the file is not a JPEG picture";
    case JERR_OUT_OF_MEMORY:
        return "there is not enough memory for this picture";
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
    case JERR_EMPTY_IMAGE:
        return "the picture's size is impossible";
    case JERR_FILE_WRITE:
        return "the file could not be written (is the disk full?)";
    case JERR_ARITH_NOTIMPL:
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOT_COMPILED:
        return "the picture is stored in a kind of JPEG this program cannot read";
    default:
        return "the picture data is damaged (" + libraryText + ")";
    }
}

std::string FailureText(const std::filesystem::path& file, const std::exception& error) {
    // A file error names its file already.
    if (dynamic_cast<const FileError*>(&error)) return error.what();
    std::string text = DisplayPath(file.filename()) + ": ";
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return text + "there is not enough memory for this picture";
    text += error.what();
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error))
        text += ": " + JpegProblemInWords(jpeg->code(), jpeg->detail());
    return text;
}

} // namespace pictoraft
