// ImageEncoding::encodePNG: the PNG file is put together here chunk by chunk (IHDR, pHYs,
// one IDAT, IEND) and the image data compressed in one call with libdeflate.
//
// Why not libpng with zlib: page pictures are mostly flat paper, and zlib's lazy matching at
// its default level spends most of an export's CPU time on those runs (about two thirds of
// a batch export of a book, more than drawing the pages). libdeflate compresses the whole
// picture at once in about half the time and to slightly smaller files. Rows carry filter
// type 0 (none): text pages deflate as well or better unfiltered, and filtering costs a pass.
#include "io/image_encoding.h"

#include "io/encodable_image.h"

#include <libdeflate.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace quor::ImageEncoding {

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

QByteArray encodePNG(const QImage& source, int dpi)
{
    if (source.isNull()) {
        return {};
    }
    const QImage image = encodable(source);
    const bool gray = image.format() == QImage::Format_Grayscale8;
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    const std::size_t rowBytes = width * (gray ? 1 : 3);

    // The scanlines as PNG stores them before compression: each row led by its filter byte.
    const std::size_t rawSize = (rowBytes + 1) * height;
    const std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[rawSize]);
    libdeflate_compressor* compressor = threadCompressor();
    if (!raw || !compressor) {
        return {};
    }
    unsigned char* row = raw.get();
    for (std::size_t y = 0; y < height; ++y) {
        *row++ = 0;  // filter type none
        std::memcpy(row, image.constScanLine(static_cast<int>(y)), rowBytes);
        row += rowBytes;
    }

    constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t headerChunk = 12 + 13;
    constexpr std::size_t densityChunk = 12 + 9;
    constexpr std::size_t endChunk = 12;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rawSize);
    QByteArray out;
    out.resize(static_cast<qsizetype>(sizeof signature + headerChunk + densityChunk + 12 + bound + endChunk));
    auto* at = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(at, signature, sizeof signature);
    at += sizeof signature;

    unsigned char* data = at + 8;
    putBigEndian(data, static_cast<std::uint32_t>(width));
    putBigEndian(data + 4, static_cast<std::uint32_t>(height));
    data[8] = 8;                // bits per sample
    data[9] = gray ? 0 : 2;     // colour type: gray or RGB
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

    const std::size_t compressed = libdeflate_zlib_compress(compressor, raw.get(), rawSize, at + 8, bound);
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

}  // namespace quor::ImageEncoding
