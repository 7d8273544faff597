// Decoding image files for import: PNG and JPEG (and anything else Qt's readers recognise) with
// Qt, HEIC/HEIF with libheif. The format is taken from the bytes, not from the file name.
// Images larger than kMaxImagePixels are refused before their pixels are decoded, so a small
// file that claims a huge size cannot exhaust memory.
// Threading: any thread. Errors: nothing throws; a failure gives a null image.
#pragma once

#include <QByteArray>
#include <QImage>

namespace quor {

inline constexpr qint64 kMaxImagePixels = 100'000'000;

// The decoded image, upright (orientation metadata applied); null when the bytes are no
// decodable image or the image has more than kMaxImagePixels pixels.
QImage decodeImage(const QByteArray& data);

}  // namespace quor
