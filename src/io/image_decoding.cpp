// Image decoding with Qt's readers and libheif.
#include "io/image_decoding.h"

#include <QBuffer>
#include <QImageReader>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace quor {

namespace {

bool acceptableSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

bool isHeif(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const int length = static_cast<int>(std::min<qsizetype>(data.size(), 64));
    return heif_check_filetype(bytes, length) == heif_filetype_yes_supported;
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

QImage decodeHeif(const QByteArray& data)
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
    if (!acceptableSize(heif_image_handle_get_width(handle.get()),
                        heif_image_handle_get_height(handle.get())))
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
    if (!acceptableSize(width, height)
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
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + static_cast<size_t>(y) * stride, rowBytes);
    return result;
}

QImage decodeWithQt(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (!acceptableSize(size.width(), size.height()))
            return {};
        // The size was checked above; let Qt allocate what such an image needs even at
        // 16 bits per channel (its default limit would refuse large photographs).
        reader.setAllocationLimit(static_cast<int>((kMaxImagePixels * 8) >> 20) + 1);
    }
    QImage image = reader.read();
    if (image.isNull() || !acceptableSize(image.width(), image.height()))
        return {};
    return image;
}

}  // namespace

QImage decodeImage(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    return isHeif(data) ? decodeHeif(data) : decodeWithQt(data);
}

}  // namespace quor
