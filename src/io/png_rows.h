// PngRows: a picture held the way PNG compresses it, every row of pixels led by its filter
// byte, so that a page can be drawn straight into it and encoded without a copy of the
// picture (a page at 144 dpi is about 6 MB).
//
// Ownership: owns its memory; image() is a view of it, valid while the PngRows lives.
// Threading: one thread at a time. Errors: isNull() when the memory could not be had; encode
// gives empty bytes on failure.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <memory>

namespace quor {

class PngRows {
public:
    // width x height pixels of 8-bit RGB, or of 8-bit gray when gray is set; contents unset.
    PngRows(int width, int height, bool gray = false);

    bool isNull() const { return image_.isNull(); }
    // The pixels as an RGB888 (or Grayscale8) image whose rows lie in this buffer; draw or
    // copy into it. Its bytes per line are the row's pixels plus the next row's filter byte.
    QImage& image() { return image_; }

    // The PNG file: the rows compressed with libdeflate, unfiltered, with pHYs set to dpi
    // (in pixels per metre). Empty when null or when compression fails.
    QByteArray encode(int dpi) const;

private:
    std::unique_ptr<unsigned char[]> raw_;
    std::size_t rawSize_ = 0;
    bool gray_ = false;
    QImage image_;
};

}  // namespace quor
