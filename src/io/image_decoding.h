// Decoding image files for import: PNG and JPEG (and anything else Qt's readers recognise) with
// Qt, HEIC/HEIF with libheif. The format is taken from the bytes, not from the file name.
// Images larger than kMaxImagePixels are refused before their pixels are decoded, so a small
// file that claims a huge size cannot exhaust memory. A JPEG file whose coded picture a page
// can keep as it is is recognised from its header alone (embeddableJpeg), under the same limit.
// Threading: any thread. Errors: nothing throws; a failure gives a null image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

namespace quor {

inline constexpr qint64 kMaxImagePixels = 100'000'000;

// The decoded image, upright (orientation metadata applied); null when the bytes are no
// decodable image or the image has more than kMaxImagePixels pixels.
QImage decodeImage(const QByteArray& data);

// What a page needs to show a JPEG file's own coded picture the way decodeImage shows it.
struct EmbeddableJpeg {
    // The file's JPEG data without its metadata: the coded picture and every table it needs
    // byte for byte as in the file, with the JFIF, Adobe and ICC profile segments; without
    // Exif (camera, time, place, orientation), XMP, comments, previews and anything after the
    // end of the image. A page embeds these bytes as they are.
    QByteArray stream;
    QSize uprightSize;  // pixels, orientation applied
    QImageIOHandler::Transformations orientation;  // turns the picture as stored upright
    // The resolution decodeImage's image records, in dots per meter; 0 when none. As with
    // decodeImage, it is not swapped when the picture is turned a quarter.
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// Set when data is a JPEG file whose picture any PDF reader draws as decodeImage decodes it:
// 8 bits per sample, sequential or progressive Huffman coding, gray or colour whose RGB or
// YCbCr coding the file states in a way PDF readers and libjpeg read alike, at most
// kMaxImagePixels pixels. Only the header is read. nullopt otherwise (CMYK and YCCK, 12-bit,
// arithmetic or lossless coding, no JPEG at all): such files are decoded instead.
std::optional<EmbeddableJpeg> embeddableJpeg(const QByteArray& data);

// True when the bytes are a HEIC/HEIF file that libheif reads.
bool isHeifImage(const QByteArray& data);

}  // namespace quor
