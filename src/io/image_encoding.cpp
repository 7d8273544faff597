#include "io/image_encoding.h"

// libpng and libjpeg report errors with longjmp; every function below that calls setjmp keeps
// only trivially destructible locals, so nothing is skipped when an error jumps back.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>

namespace quor::ImageEncoding {

namespace {

// The image as 8-bit RGB or 8-bit gray rows the encoders can take directly.
QImage encodable(const QImage& image)
{
    if (image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_Grayscale8) {
        return image;
    }
    if (image.isGrayscale() && !image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

// ---- PNG ----

void pngWrite(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
}

void pngFlush(png_structp) {}

bool writePNGRows(png_structp png, png_infop info, const QImage& image, int dpi, QByteArray* out)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, pngWrite, pngFlush);
    const bool gray = image.format() == QImage::Format_Grayscale8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8,
                 gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // No row filter: page pictures are mostly flat paper and anti-aliased text, which deflate
    // packs as well unfiltered (here about 15 % smaller files), while trying every filter on
    // every row, as libpng does by default, made encoding cost more than drawing the page.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    const auto ppm = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    }
    png_write_end(png, info);
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Compresses rows into a malloc'd buffer (*buffer, *size), which the caller frees.
bool compressJPEG(const QImage& image, int quality, int dpi, unsigned char** buffer,
                  unsigned long* size)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    const bool gray = image.format() == QImage::Format_Grayscale8;
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;  // dots per inch
    info.X_density = static_cast<UINT16>(std::clamp(dpi, 1, 65535));
    info.Y_density = info.X_density;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Reads the header (fills *width, *height) when target is null; otherwise decodes into the
// target rows, which must be width x height RGB888.
bool decompressJPEG(const unsigned char* bytes, unsigned long length, QImage* target, int* width,
                    int* height)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, length);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (!target) {
        *width = static_cast<int>(info.image_width);
        *height = static_cast<int>(info.image_height);
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != target->width()
        || static_cast<int>(info.output_height) != target->height()
        || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Corrupt or truncated data only raises warnings and decodes as grey; refuse it.
    const bool clean = error.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

}  // namespace

QByteArray encodePNG(const QImage& source, int dpi)
{
    if (source.isNull()) {
        return {};
    }
    const QImage image = encodable(source);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    QByteArray out;
    out.reserve(image.width() * image.height() / 4 + 1024);
    const bool ok = writePNGRows(png, info, image, dpi, &out);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        return {};
    }
    return out;
}

QByteArray encodeJPEG(const QImage& source, int quality, int dpi)
{
    if (source.isNull()) {
        return {};
    }
    const QImage image = encodable(source);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compressJPEG(image, quality, dpi, &buffer, &size);
    QByteArray result;
    if (ok && buffer && size > 0) {
        result = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    }
    std::free(buffer);
    return result;
}

QImage decodeJPEG(const QByteArray& data)
{
    if (data.isEmpty()) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto length = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    if (!decompressJPEG(bytes, length, nullptr, &width, &height) || width < 1 || height < 1) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull() || !decompressJPEG(bytes, length, &image, &width, &height)) {
        return {};
    }
    return image;
}

}  // namespace quor::ImageEncoding
