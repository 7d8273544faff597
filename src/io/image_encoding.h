// Image encoding for exported page images: PNG (libdeflate) recording the resolution in its pHYs
// chunk, baseline JPEG (libjpeg) recording it as JFIF density in dots per inch, and JPEG
// decoding.
// Threading: any thread; nothing is shared. Errors: nothing throws; failures give an empty
// result (empty bytes, null image).
#pragma once

#include <QByteArray>
#include <QImage>

namespace quor::ImageEncoding {

// PNG bytes of the image (8-bit RGB, or 8-bit gray for a grayscale image), with pHYs set to
// dpi (converted to pixels per metre). Empty when the image is null or encoding fails.
QByteArray encodePNG(const QImage& image, int dpi);

// Baseline JPEG bytes of the image in RGB at quality 1..100 (the 0..1 compression factor
// times 100), with JFIF density dpi x dpi dots per inch. Empty on failure.
QByteArray encodeJPEG(const QImage& image, int quality, int dpi);

// The image held by JPEG bytes, as RGB888; a null image when the bytes are no readable JPEG.
QImage decodeJPEG(const QByteArray& data);

}  // namespace quor::ImageEncoding
