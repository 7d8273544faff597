// The HEIF module: decoding HEIC/HEIF pictures with libheif behind the table of
// io/heif_module.h. Built as quor-heif.so, loaded by image decoding on first need. Only
// quorHeifModule is exported; everything else is hidden.
#include "io/heif_module.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The signs are tested first because two negative sizes would multiply to a positive product. The
// qint64 parameters widen libheif's int sizes before the multiplication: 50000 x 50000 is
// 2500000000, more than a 32-bit int holds.
bool acceptableSize(qint64 width, qint64 height, qint64 maxPixels)
{
    return width > 0 && height > 0 && width * height <= maxPixels;
}

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifOptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// Answers a null QImage on every failure. Each libheif object goes into a unique_ptr once its call
// has succeeded, so an early return releases what exists so far, in reverse order of creation.
QImage decode(const QByteArray& data, qint64 maxPixels)
{
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    if (!context)
        return {};
    if (heif_context_read_from_memory(context.get(), data.constData(),
                                      static_cast<size_t>(data.size()), nullptr).code
        != heif_error_Ok)
        return {};

    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, HeifHandleRelease> handle(rawHandle);
    // Tested on the size the handle reports, before any pixels are decoded, so an oversized
    // picture is refused before the expensive step.
    if (!acceptableSize(heif_image_handle_get_width(handle.get()),
                        heif_image_handle_get_height(handle.get()), maxPixels))
        return {};

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const heif_chroma chroma = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    std::unique_ptr<heif_decoding_options, HeifOptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    options->ignore_transformations = 0;  // apply rotation and mirroring: the image upright
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, chroma, options.get()).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, HeifImageRelease> image(rawImage);

    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The decoded image is measured again because its own size governs the allocation and the copy
    // below. Eight bits per channel is required since rowBytes counts one byte for each channel.
    if (!acceptableSize(width, height, maxPixels)
        || heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return {};
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved,
                                                         &stride);
    if (!plane)
        return {};

    QImage result(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    // Rows are copied one by one because the two strides may differ. QImage aligns scan lines to 4
    // bytes, so an RGB row 5 pixels wide has 15 bytes of pixels in a 16-byte line.
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + static_cast<size_t>(y) * stride, rowBytes);
    return result;
}

bool isHeif(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    // Capping at 64 before the cast keeps the length within int for data of any size.
    const int length = static_cast<int>(std::min<qsizetype>(data.size(), 64));
    return heif_check_filetype(bytes, length) == heif_filetype_yes_supported;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* quorHeifModule()
{
    // The initialisers are positional and must match the field order of HeifModule. Being static,
    // the table stays valid after the call returns.
    static const quor::HeifModule table{quor::HeifModule::currentVersion, isHeif, decode};
    return &table;
}
