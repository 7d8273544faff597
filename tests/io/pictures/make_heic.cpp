// Writes the two HEIC pictures of this folder (not built with the tests):
//   g++ -std=c++20 -fPIC make_heic.cpp -o make_heic $(pkg-config --cflags --libs Qt6Gui libheif)
//   QT_QPA_PLATFORM=offscreen ./make_heic
// The pictures are the io tests' marker image (120 x 80) and photo-like image (1200 x 800),
// encoded with libheif's HEVC encoder (x265) at quality 90.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFont>
#include <libheif/heif.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <cstdio>
QImage photoLike(int width, int height)
{
    // The 32-bit format matches QRgb, so the loop can write whole pixels straight into the scan
    // line.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The unsigned products wrap, and the shift keeps the top four bits, 0 to 15, so grain
            // runs from -8 to 7. It depends on x and y alone, which makes every run draw the same
            // noise: x = 1, y = 0 gives 9 - 8 = 1.
            const int grain = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28) - 8;
            // Integer arithmetic makes the gradients: at x = 600 of 1200, red is 140 and blue 125
            // before the grain is added.
            row[x] = qRgb(std::clamp(40 + 200 * x / width + grain, 0, 255),
                          std::clamp(60 + 160 * y / height + grain, 0, 255),
                          std::clamp(200 - 150 * x / width + grain, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 40, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.1, height * 0.15, width * 0.3, height * 0.4));
    painter.fillRect(QRectF(width * 0.6, height * 0.6, width * 0.3, height * 0.3), Qt::black);
    painter.setPen(Qt::white);
    QFont font;
    // A size in pixels keeps the text in proportion whatever the screen resolution: 800 / 12 gives
    // 66. Very low images still get 8.
    font.setPixelSize(std::max(8, height / 12));
    painter.setFont(font);
    painter.drawText(QRectF(0, height * 0.05, width, height * 0.1), Qt::AlignCenter, "Quor 2024");
    return image;
}
QImage markerImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QColor colour = y < height / 4 ? QColor(0, 255, 0)
                : x < width / 2                  ? QColor(255, 0, 0)
                                                 : QColor(0, 0, 255);
            image.setPixelColor(x, y, colour);
        }
    return image;
}
// Appends rather than assigns, so the output is complete even if libheif delivers it in several
// pieces. The userdata is the QByteArray handed to heif_context_write.
static heif_error wr(heif_context*, const void* data, size_t size, void* userdata)
{ static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"}; }
QByteArray heicImage(const QImage& source, int quality)
{
    // The plane below takes three bytes per pixel, while photoLike draws with four.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* enc = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &enc);
    heif_encoder_set_lossy_quality(enc, quality);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are copied one by one because both sides may pad them: libheif reports its own stride,
    // and QImage aligns scan lines to four bytes. Only the width * 3 pixel bytes are copied.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + size_t(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_context_encode_image(context, image, enc, nullptr, nullptr);
    QByteArray bytes; heif_writer writer{1, &wr};
    heif_context_write(context, &writer, &bytes);
    heif_image_release(image); heif_encoder_release(enc); heif_context_free(context);
    return bytes;
}
int main(int argc, char** argv)
{
    // Qt needs the application object before text can be drawn, so it must exist before the loop
    // header calls photoLike.
    QGuiApplication app(argc, argv);
    for (auto [name, img] : {std::pair{"marker-120x80.heic", markerImage(120, 80)}, std::pair{"photo-1200x800.heic", photoLike(1200, 800)}}) {
        QByteArray b = heicImage(img, 90);
        // The names are relative, so the pictures land in the current directory and replace files
        // of the same name.
        QFile f(name); f.open(QIODevice::WriteOnly); f.write(b);
        std::printf("%s %lld\n", name, (long long)b.size());
    }
}
