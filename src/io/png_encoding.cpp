// PNG encoding (ImageEncoding::encodePNG and PngRows): the file is put together chunk by chunk
// (IHDR, pHYs, one IDAT, IEND) and the rows compressed in one call with libdeflate.
//
// Why not libpng with zlib: page pictures are mostly flat paper, and zlib's lazy matching at
// its default level spends most of an export's CPU time on those runs (about two thirds of
// a batch export of a book, more than drawing the pages). libdeflate compresses the whole
// picture at once in about half the time and to slightly smaller files. Rows carry filter
// type 0 (none): text pages deflate as well or better unfiltered, and filtering costs a pass.
#include "io/image_encoding.h"

#include "io/encodable_image.h"
#include "io/png_rows.h"

#include <libdeflate.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace quor {

namespace {

// libdeflate's level 6: smaller files than zlib's default level in about half of its time;
// higher levels cost more time for a fraction of a percent.
constexpr int kDeflateLevel = 6;

// PNG stores chunk lengths in 31 bits.
constexpr std::size_t kMaximumChunk = 0x7FFFFFFF;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor per thread, kept for the thread's lifetime: a compressor holds a few hundred
// kilobytes of match tables, which an export would otherwise allocate (and fault in) for
// every page. A compressor is used by one thread at a time only.
libdeflate_compressor* threadCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    return compressor.get();
}

void putBigEndian(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// Writes the chunk header (length and type) at `at`, the `length` data bytes already being in
// place after it, and the CRC after the data; returns the position after the chunk.
unsigned char* sealChunk(unsigned char* at, const char (&type)[5], std::size_t length)
{
    putBigEndian(at, static_cast<std::uint32_t>(length));
    std::memcpy(at + 4, type, 4);
    // The CRC covers the type and the data.
    putBigEndian(at + 8 + length, libdeflate_crc32(0, at + 4, 4 + length));
    return at + 12 + length;
}

}  // namespace

namespace ImageEncoding {

QByteArray encodePNG(const QImage& source, int dpi)
{
    if (source.isNull()) {
        return {};
    }
    const QImage image = encodable(source);
    const bool gray = image.format() == QImage::Format_Grayscale8;
    PngRows rows(image.width(), image.height(), gray);
    if (rows.isNull()) {
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(image.width()) * (gray ? 1 : 3);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(rows.image().scanLine(y), image.constScanLine(y), rowBytes);
    }
    return rows.encode(dpi);
}

}  // namespace ImageEncoding

PngRows::PngRows(int width, int height, bool gray) : gray_(gray)
{
    if (width < 1 || height < 1) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (gray ? 1 : 3);
    rawSize_ = (rowBytes + 1) * static_cast<std::size_t>(height);
    raw_.reset(new (std::nothrow) unsigned char[rawSize_]);
    if (!raw_) {
        return;
    }
    // Filter type 0 (none) before every row; the pixels start one byte in.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        raw_[y * (rowBytes + 1)] = 0;
    }
    image_ = QImage(raw_.get() + 1, width, height, static_cast<qsizetype>(rowBytes + 1),
                    gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
}

QByteArray PngRows::encode(int dpi) const
{
    libdeflate_compressor* compressor = threadCompressor();
    if (isNull() || !compressor) {
        return {};
    }
    const auto width = static_cast<std::uint32_t>(image_.width());
    const auto height = static_cast<std::uint32_t>(image_.height());
    constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t headerChunk = 12 + 13;
    constexpr std::size_t densityChunk = 12 + 9;
    constexpr std::size_t endChunk = 12;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rawSize_);
    QByteArray out;
    out.resize(static_cast<qsizetype>(sizeof signature + headerChunk + densityChunk + 12 + bound + endChunk));
    auto* at = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(at, signature, sizeof signature);
    at += sizeof signature;

    unsigned char* data = at + 8;
    putBigEndian(data, width);
    putBigEndian(data + 4, height);
    data[8] = 8;                // bits per sample
    data[9] = gray_ ? 0 : 2;     // colour type: gray or RGB
    data[10] = 0;               // deflate
    data[11] = 0;               // adaptive filtering (each row's own filter byte)
    data[12] = 0;               // not interlaced
    at = sealChunk(at, "IHDR", 13);

    // Resolution in pixels per metre, unit byte 1 (metre).
    const auto ppm = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    data = at + 8;
    putBigEndian(data, ppm);
    putBigEndian(data + 4, ppm);
    data[8] = 1;
    at = sealChunk(at, "pHYs", 9);

    const std::size_t compressed = libdeflate_zlib_compress(compressor, raw_.get(), rawSize_, at + 8, bound);
    if (compressed == 0 || compressed > kMaximumChunk) {
        return {};
    }
    at = sealChunk(at, "IDAT", compressed);
    at = sealChunk(at, "IEND", 0);

    out.truncate(static_cast<qsizetype>(at - reinterpret_cast<unsigned char*>(out.data())));
    // The worst-case room for the compressed data is about the size of the raw picture; give
    // it back, since encoded pages wait in memory until they are written.
    out.squeeze();
    return out;
}


}  // namespace quor
