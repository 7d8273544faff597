// PDFPage: drawing the displayed crop box into an image.
#include "engine/pdf_page.h"

#include "engine/detail/context.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_geometry.h"
#include "engine/detail/page_handle.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace quor {

namespace {

// The pixel size of the page's displayed crop box at scale; empty when the page's boxes cannot
// be read, the scale is unusable or the size exceeds maxPixels.
QSize pixelSize(fz_context* ctx, pdf_obj* page, double scale, qint64 maxPixels, QRectF* crop, int* rotation)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    try {
        *crop = detail::readCropBox(ctx, page);
        *rotation = detail::readRotation(ctx, page);
    } catch (const detail::EngineFailure&) {
        return {};
    }
    const QSizeF size = detail::displayedSize(*crop, *rotation);
    const double wide = std::ceil(scale * size.width() - 1e-7);
    const double high = std::ceil(scale * size.height() - 1e-7);
    if (wide < 1 || high < 1 || wide > 1e9 || high > 1e9 || wide * high > static_cast<double>(maxPixels))
        return {};
    return QSize(static_cast<int>(wide), static_cast<int>(high));
}

}  // namespace

QImage PDFPage::render(double scale, qint64 maxPixels) const
{
    QRectF crop;
    int rotation = 0;
    const QSize size = pixelSize(detail::context(), handle_->obj.get(), scale, maxPixels, &crop, &rotation);
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull())
        return QImage();
    return renderInto(image, scale) ? image : QImage();
}

bool PDFPage::renderInto(QImage& image, double scale) const
{
    fz_context* ctx = detail::context();
    QRectF crop;
    int rotation = 0;
    const QSize size = pixelSize(ctx, handle_->obj.get(), scale, std::numeric_limits<qint64>::max(), &crop,
                                 &rotation);
    if (size.isEmpty() || image.format() != QImage::Format_RGB888 || image.size() != size)
        return false;
    const int w = size.width(), h = size.height();
    unsigned char* samples = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // White paper; a plain byte fill (every byte of white RGB is 0xFF) instead of QImage's
    // per-pixel fill of three-byte pixels. Row by row: the bytes after a row's pixels may
    // belong to the caller.
    const auto rowBytes = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::memset(samples + y * stride, 0xFF, rowBytes);

    pdf_page* page = nullptr;
    try {
        page = handle_->load(ctx);
    } catch (const detail::EngineFailure&) {
        return false;
    }
    // Page space -> displayed space (y up) -> y down, scaled; MuPDF applies its own page
    // transform first, which the inverse undoes.
    const QSizeF shown = detail::displayedSize(crop, rotation);
    QTransform display = detail::displayTransform(crop, rotation);
    QTransform device = display * QTransform(1, 0, 0, -1, 0, shown.height()) * QTransform::fromScale(scale, scale);
    const fz_matrix target = detail::toFz(device);
    fz_pixmap* pixmap = nullptr;
    fz_device* draw = nullptr;
    bool drawn = detail::attempt(ctx, [&] {
        fz_matrix pageCtm;
        pdf_page_transform(ctx, page, nullptr, &pageCtm);
        fz_matrix ctm = fz_concat(fz_invert_matrix(pageCtm), target);
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), w, h, nullptr, 0, static_cast<int>(stride),
                                         samples);
        draw = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_page(ctx, &page->super, draw, ctm, nullptr);
        fz_close_device(ctx, draw);
    });
    fz_drop_device(ctx, draw);
    fz_drop_pixmap(ctx, pixmap);
    return drawn;
}

bool PDFPage::prepare() const
{
    fz_context* ctx = detail::context();
    pdf_page* page = nullptr;
    try {
        page = handle_->load(ctx);
    } catch (const detail::EngineFailure&) {
        return false;
    }
    // A run through a device that only measures: interpreting the content loads its fonts,
    // which the engine keeps for the document.
    fz_device* measure = nullptr;
    const bool run = detail::attempt(ctx, [&] {
        fz_rect bounds = fz_empty_rect;
        measure = fz_new_bbox_device(ctx, &bounds);
        fz_run_page(ctx, &page->super, measure, fz_identity, nullptr);
        fz_close_device(ctx, measure);
    });
    fz_drop_device(ctx, measure);
    return run;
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
