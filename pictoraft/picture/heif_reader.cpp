// HEIF (a phone's HEIC) through libheif: the primary picture, turned and mirrored by the
// file's irot and imir properties as libheif decodes it. An Exif orientation in the file
// describes that same turn for readers that do not know the properties, so it is not
// applied again (that would turn the picture twice); the Exif block kept for the result
// says 1. The colour profile is the file's ICC profile, or one made from its nclx
// description where that is not sRGB.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/heif_grid.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/rgb_profile.h"

#include <memory>

#include <libheif/heif.h>

namespace pictoraft {

namespace {

constexpr char kFormat[] = "HEIF";

void Check(const heif_error& error) {
    if (error.code == heif_error_Ok) return;
    const std::string detail = error.message != nullptr ? error.message : "";
    // libheif reports its own limits (an item larger than the file could hold, too
    // many boxes) as memory errors: those are damaged files, not a full memory.
    if (error.code == heif_error_Memory_allocation_error &&
        error.subcode != heif_suberror_Security_limit_exceeded)
        throw std::bad_alloc();
    if (error.subcode == heif_suberror_End_of_data)
        ThrowDecodeError(kFormat, "the file ends before the picture does");
    if (error.code == heif_error_Unsupported_feature ||
        error.code == heif_error_Unsupported_filetype)
        ThrowDecodeError(kFormat, "the picture uses a kind of HEIF this program cannot read (" +
                                      detail + ")");
    ThrowDecodeError(kFormat, "the picture data is damaged (" + detail + ")");
}

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
using Nclx = std::unique_ptr<heif_color_profile_nclx, NclxDeleter>;

// The nclx codes that mean what an sRGB picture is: BT.709 primaries (or none stated)
// with a transfer curve that displays like sRGB's.
bool IsSrgbLike(const heif_color_profile_nclx& nclx) {
    const int primaries = nclx.color_primaries;
    const int transfer = nclx.transfer_characteristics;
    const bool srgbPrimaries = primaries == 1 || primaries == 2;
    const bool srgbTransfer = transfer == 1 || transfer == 2 || transfer == 6 || transfer == 13 ||
                              transfer == 14 || transfer == 15;
    return srgbPrimaries && srgbTransfer;
}

ToneCurve CurveOf(int transfer) {
    switch (transfer) {
    case 4:
        return ToneCurve::Gamma22;
    case 5:
        return ToneCurve::Gamma28;
    case 8:
        return ToneCurve::Linear;
    default:
        // sRGB's own (13), the video curves that display like it (1, 6, 14, 15), none
        // stated; HDR curves have no honest 8-bit match and show best this way.
        return ToneCurve::Srgb;
    }
}

std::vector<std::uint8_t> ProfileFromNclx(const heif_color_profile_nclx& nclx) {
    if (IsSrgbLike(nclx)) return {};
    const Chromaticities colours{nclx.color_primary_red_x,   nclx.color_primary_red_y,
                                 nclx.color_primary_green_x, nclx.color_primary_green_y,
                                 nclx.color_primary_blue_x,  nclx.color_primary_blue_y,
                                 nclx.color_primary_white_x, nclx.color_primary_white_y};
    // Codes libheif has no chromaticities for leave zeros: no profile beats a wrong one.
    if (colours.redY <= 0 || colours.greenY <= 0 || colours.blueY <= 0 || colours.whiteY <= 0)
        return {};
    const std::string name = nclx.color_primaries == 12 ? "Display P3" : "RGB from nclx";
    return MakeRgbProfile(colours, CurveOf(nclx.transfer_characteristics), name);
}

std::vector<std::uint8_t> IccProfileOf(const heif_image_handle* handle) {
    const auto type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::vector<std::uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
        if (!profile.empty() &&
            heif_image_handle_get_raw_color_profile(handle, profile.data()).code == heif_error_Ok)
            return profile;
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok) {
        const Nclx owned(nclx);
        return ProfileFromNclx(*owned);
    }
    return {};
}

// A description carried inside the coded stream rather than in a colr box.
std::vector<std::uint8_t> IccProfileOf(const heif_image* image) {
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok) return {};
    const Nclx owned(nclx);
    return ProfileFromNclx(*owned);
}

// The first Exif block in JPEG's form ("Exif\0\0" and TIFF), its orientation set to 1:
// the decoded pixels stand as the properties said, whatever the block claims.
std::vector<std::uint8_t> ExifOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
    std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, id));
    if (block.size() < 4 ||
        heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    // HEIF's Exif item starts with the offset of the TIFF header after these four bytes.
    const std::size_t offset = std::uint32_t{block[0]} << 24 | std::uint32_t{block[1]} << 16 |
                               std::uint32_t{block[2]} << 8 | block[3];
    if (offset > block.size() - 4) return {};
    std::vector<std::uint8_t> exif{'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), block.begin() + 4 + static_cast<std::ptrdiff_t>(offset), block.end());
    auto upright = FilteredExif(exif, MetadataMode::All, ResultFacts{0, 0, true});
    return upright ? std::move(*upright) : std::vector<std::uint8_t>{};
}

} // namespace

DecodedPhoto DecodeHeif(std::span<const std::uint8_t> file, const PhotoLimits& limits) {
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context) throw std::bad_alloc();
    Check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(),
                                                     nullptr));
    heif_image_handle* primary = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &primary));
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    CheckPhotoSize(width, height, limits, kFormat);
    // A grid's canvas is allocated at the size the grid states, whatever ispe said.
    if (const auto grid = LargestGridSize(file))
        CheckPhotoSize(grid->width, grid->height, limits, kFormat);
    switch (CheckDerivedPictures(file)) {
    case DerivedPictures::ReferToNoPicture:
        ThrowDecodeError(kFormat, "the picture data is damaged (a derived picture is made of "
                                  "items that are no pictures)");
    case DerivedPictures::Circular:
        ThrowDecodeError(kFormat, "the picture data is damaged (derived pictures are made of "
                                  "each other in a circle)");
    case DerivedPictures::Sound:
        break;
    }
    // So is each coded picture's frame, at the size its sequence parameter set states.
    if (const auto coded = LargestCodedSize(file))
        CheckPhotoSize(coded->width, coded->height, limits, kFormat);

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(
        heif_decoding_options_alloc());
    if (!options) throw std::bad_alloc();
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 1;
    heif_image* decodedImage = nullptr;
    Check(heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            options.get()));
    const std::unique_ptr<heif_image, ImageDeleter> image(decodedImage);

    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || decodedWidth <= 0 || decodedHeight <= 0)
        ThrowDecodeError(kFormat, "the picture data is damaged (no pixels)");
    CheckPhotoSize(decodedWidth, decodedHeight, limits, kFormat);

    DecodedPhoto photo;
    photo.pixels = Bitmap(decodedWidth, decodedHeight);
    std::vector<std::uint8_t> bgra(alpha ? static_cast<std::size_t>(decodedWidth) * 4 : 0);
    for (int y = 0; y < decodedHeight; ++y) {
        const std::uint8_t* in = plane + static_cast<std::size_t>(stride) * y;
        std::uint8_t* out = photo.pixels.row(y);
        if (alpha) {
            for (int x = 0; x < decodedWidth; ++x) {
                bgra[4 * x + 0] = in[4 * x + 2];
                bgra[4 * x + 1] = in[4 * x + 1];
                bgra[4 * x + 2] = in[4 * x + 0];
                bgra[4 * x + 3] = in[4 * x + 3];
            }
            AlphaOntoWhite(bgra.data(), decodedWidth, out);
        } else {
            for (int x = 0; x < decodedWidth; ++x) {
                out[3 * x + 0] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x + 0];
            }
        }
    }

    photo.iccProfile = heif_image_handle_get_color_profile_type(handle.get()) ==
                               heif_color_profile_type_not_present
                           ? IccProfileOf(image.get())
                           : IccProfileOf(handle.get());
    photo.metadata.exif = ExifOf(handle.get());
    return photo;
}

} // namespace pictoraft
