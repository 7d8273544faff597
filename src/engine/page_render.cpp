// PDFPage: drawing the displayed crop box into an image.
#include "engine/pdf_page.h"

#include "engine/detail/context.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_geometry.h"
#include "engine/detail/page_handle.h"

#include <cmath>
#include <cstring>

namespace quor {

QImage PDFPage::render(double scale, qint64 maxPixels) const
{
    if (!(scale > 0) || !std::isfinite(scale))
        return QImage();
    fz_context* ctx = detail::context();
    QRectF crop;
    int rotation = 0;
    try {
        crop = detail::readCropBox(ctx, handle_->obj.get());
        rotation = detail::readRotation(ctx, handle_->obj.get());
    } catch (const detail::EngineFailure&) {
        return QImage();
    }
    const QSizeF size = detail::displayedSize(crop, rotation);
    const double wide = std::ceil(scale * size.width() - 1e-7);
    const double high = std::ceil(scale * size.height() - 1e-7);
    if (wide < 1 || high < 1 || wide > 1e9 || high > 1e9 || wide * high > static_cast<double>(maxPixels))
        return QImage();
    const int w = static_cast<int>(wide), h = static_cast<int>(high);

    QImage image(w, h, QImage::Format_RGB888);
    if (image.isNull())
        return QImage();
    // White paper; a plain byte fill (every byte of white RGB is 0xFF) instead of QImage's
    // per-pixel fill of three-byte pixels.
    std::memset(image.bits(), 0xFF, static_cast<size_t>(image.sizeInBytes()));

    pdf_page* page = nullptr;
    try {
        page = handle_->load(ctx);
    } catch (const detail::EngineFailure&) {
        return QImage();
    }
    // Page space -> displayed space (y up) -> y down, scaled; MuPDF applies its own page
    // transform first, which the inverse undoes.
    QTransform display = detail::displayTransform(crop, rotation);
    QTransform device = display * QTransform(1, 0, 0, -1, 0, size.height()) * QTransform::fromScale(scale, scale);
    const fz_matrix target = detail::toFz(device);
    unsigned char* samples = image.bits();
    const int stride = static_cast<int>(image.bytesPerLine());
    fz_pixmap* pixmap = nullptr;
    fz_device* draw = nullptr;
    bool drawn = detail::attempt(ctx, [&] {
        fz_matrix pageCtm;
        pdf_page_transform(ctx, page, nullptr, &pageCtm);
        fz_matrix ctm = fz_concat(fz_invert_matrix(pageCtm), target);
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), w, h, nullptr, 0, stride, samples);
        draw = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_page(ctx, &page->super, draw, ctm, nullptr);
        fz_close_device(ctx, draw);
    });
    fz_drop_device(ctx, draw);
    fz_drop_pixmap(ctx, pixmap);
    return drawn ? image : QImage();
}

QImage PDFPage::thumbnail(const QSizeF& size) const
{
    fz_context* ctx = detail::context();
    QSizeF shown;
    try {
        shown = detail::displayedSize(detail::readCropBox(ctx, handle_->obj.get()),
                                      detail::readRotation(ctx, handle_->obj.get()));
    } catch (const detail::EngineFailure&) {
        return QImage();
    }
    if (shown.isEmpty() || size.isEmpty())
        return QImage();
    const double scale = std::min(size.width() / shown.width(), size.height() / shown.height());
    // Thumbnails are painted onto the screen many times: in RGB32 the painter copies them
    // as they are, where a three-byte image would be converted on every paint.
    QImage image = render(scale);
    return image.isNull() ? image : std::move(image).convertToFormat(QImage::Format_RGB32);
}

}  // namespace quor
