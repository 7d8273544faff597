// ImageEncoding: JPEG encoding and decoding with libjpeg; PNG is in png_encoding.cpp.
#include "io/image_encoding.h"

#include "io/encodable_image.h"

// libjpeg reports errors with longjmp; every function below that calls setjmp keeps only
// trivially destructible locals, so nothing is skipped when an error jumps back.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <algorithm>

namespace quor::ImageEncoding {

namespace {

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
