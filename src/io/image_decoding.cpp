// Image decoding with Qt's readers and the HEIF module.
#include "io/image_decoding.h"

#include "engine/program_module.h"
#include "io/heif_module.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quor {

namespace {

bool acceptableSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

// The HEIF module's table; null when it cannot be loaded or comes from another build.
const HeifModule* heifModule()
{
    const auto* table = static_cast<const HeifModule*>(ProgramModule::load(heifModuleFile, heifModuleEntry, false));
    return table && table->version == HeifModule::currentVersion ? table : nullptr;
}

QImage decodeHeif(const QByteArray& data)
{
    const HeifModule* module = heifModule();
    return module ? module->decode(data, kMaxImagePixels) : QImage();
}

// What a JPEG file's header says, up to its first scan, and the file's picture without its
// metadata.
struct JpegHeader {
    int frame = -1;  // the start-of-frame marker: its code tells the coding process
    int precision = 0;
    int width = 0;
    int height = 0;
    QByteArray componentIds;
    bool jfif = false;
    int densityUnit = 0;  // 0 none (an aspect ratio), 1 dots per inch, 2 dots per centimetre
    int densityX = 0;
    int densityY = 0;
    bool adobe = false;
    int adobeTransform = 0;  // 0: stored as RGB (or CMYK); 1: YCbCr; 2: YCCK
    QByteArray stream;       // see readJpegHeader
};

bool startsWith(const uchar* segment, int count, const char* id, int idLength)
{
    return count >= idLength && std::memcmp(segment, id, size_t(idLength)) == 0;
}

// Segments before the first scan that decoding needs or that set the picture's colours: all
// but application segments and comments, and of those the JFIF, Adobe and ICC profile ones.
bool keptSegment(int marker, const uchar* segment, int count)
{
    if (marker == 0xE0)
        return startsWith(segment, count, "JFIF\0", 5);
    if (marker == 0xE2)
        return startsWith(segment, count, "ICC_PROFILE\0", 12);
    if (marker == 0xEE)
        return startsWith(segment, count, "Adobe", 5);
    return !(marker >= 0xE1 && marker <= 0xEF) && marker != 0xFE;
}

// Where the scans that start at `at` (just after the first scan's header) end: just after the
// end-of-image marker, or at the end of the data when that marker is missing. Segments between
// scans (tables, further scans) are stepped over by their length.
qsizetype scansEnd(const uchar* bytes, qsizetype size, qsizetype at)
{
    while (at + 1 < size) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        const uchar next = bytes[at + 1];
        if (next == 0xFF) {
            ++at;  // fill byte before a marker
        } else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            at += 2;  // a stuffed 0xFF in coded data, or a restart marker
        } else if (next == 0xD9) {
            return at + 2;
        } else {
            if (at + 4 > size)
                break;
            at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
        }
    }
    return size;
}

// The header of the JPEG file in data; nullopt when the bytes do not hold a well-formed JPEG
// header with one frame followed by a scan. Later JFIF or Adobe markers override earlier ones,
// as in libjpeg. The stream is the file without what only describes the picture (Exif with
// its camera, time and place, XMP, comments, embedded previews) and without anything after the
// end of the image (further pictures or a video some cameras append); the coded picture and the
// tables it needs are byte for byte those of the file.
std::optional<JpegHeader> readJpegHeader(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    JpegHeader header;
    header.stream = data.left(2);
    qsizetype at = 2;
    for (;;) {
        // A marker: 0xFF (more of them may pad it), then its code.
        if (at >= size || bytes[at] != 0xFF)
            return std::nullopt;
        while (at < size && bytes[at] == 0xFF)
            ++at;
        if (at >= size)
            return std::nullopt;
        const qsizetype markerAt = at - 1;
        const int marker = bytes[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a segment
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || at + 2 > size)
            return std::nullopt;
        const int length = (bytes[at] << 8) | bytes[at + 1];
        if (length < 2 || at + length > size)
            return std::nullopt;
        const uchar* segment = bytes + at + 2;
        const int count = length - 2;
        at += length;

        if (marker == 0xDA) {  // start of scan: the header is complete
            if (header.frame < 0)
                return std::nullopt;
            header.stream += data.mid(markerAt, scansEnd(bytes, size, at) - markerAt);
            return header;
        }
        if (keptSegment(marker, segment, count))
            header.stream += data.mid(markerAt, at - markerAt);
        if (marker == 0xE0 && count >= 14 && startsWith(segment, count, "JFIF\0", 5)) {
            header.jfif = true;
            header.densityUnit = segment[7];
            header.densityX = (segment[8] << 8) | segment[9];
            header.densityY = (segment[10] << 8) | segment[11];
        } else if (marker == 0xEE && count >= 12 && startsWith(segment, count, "Adobe", 5)) {
            header.adobe = true;
            header.adobeTransform = segment[11];
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                   && marker != 0xCC) {
            // Start of frame (0xC4, 0xC8 and 0xCC are tables and a reserved code).
            if (header.frame >= 0 || count < 6)
                return std::nullopt;
            header.frame = marker;
            header.precision = segment[0];
            header.height = (segment[1] << 8) | segment[2];
            header.width = (segment[3] << 8) | segment[4];
            const int components = segment[5];
            if (count < 6 + 3 * components)
                return std::nullopt;
            for (int i = 0; i < components; ++i)
                header.componentIds.append(char(segment[6 + 3 * i]));
        }
    }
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
    return isHeifImage(data) ? decodeHeif(data) : decodeWithQt(data);
}

bool isHeifImage(const QByteArray& data)
{
    // Every HEIF file starts with its file type box ("ftyp" after the box size); anything else
    // is answered without loading the module.
    if (data.size() < 12 || data.mid(4, 4) != "ftyp")
        return false;
    const HeifModule* module = heifModule();
    return module && module->isHeif(data);
}

std::optional<EmbeddableJpeg> embeddableJpeg(const QByteArray& data)
{
    const std::optional<JpegHeader> header = readJpegHeader(data);
    // Baseline, extended sequential and progressive Huffman coding at 8 bits per sample.
    if (!header || (header->frame != 0xC0 && header->frame != 0xC1 && header->frame != 0xC2)
        || header->precision != 8 || !acceptableSize(header->width, header->height))
        return std::nullopt;
    if (header->componentIds.size() == 3) {
        // libjpeg takes three components as RGB when an Adobe marker says so and no JFIF marker
        // overrides it, or when the components are named R, G, B and neither marker is there;
        // PDF readers take them as RGB only on the Adobe marker's word.
        const QByteArray ids = header->componentIds.toUpper();
        const bool decodedAsRgb = !header->jfif
            && (header->adobe ? header->adobeTransform == 0 : ids == "RGB");
        const bool drawnAsRgb = header->adobe && header->adobeTransform == 0;
        if (decodedAsRgb != drawnAsRgb)
            return std::nullopt;
    } else if (header->componentIds.size() != 1) {
        return std::nullopt;
    }

    EmbeddableJpeg jpeg;
    jpeg.stream = header->stream;
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        jpeg.orientation = reader.transformation();
    }
    jpeg.uprightSize = QSize(header->width, header->height);
    if (jpeg.orientation & QImageIOHandler::TransformationRotate90)
        jpeg.uprightSize.transpose();
    // Qt's reading of the JFIF density: dots per inch or per centimetre, truncated.
    if (header->densityUnit == 1) {
        jpeg.dotsPerMeterX = int(100.0 * header->densityX / 2.54);
        jpeg.dotsPerMeterY = int(100.0 * header->densityY / 2.54);
    } else if (header->densityUnit == 2) {
        jpeg.dotsPerMeterX = 100 * header->densityX;
        jpeg.dotsPerMeterY = 100 * header->densityY;
    }
    return jpeg;
}

}  // namespace quor
