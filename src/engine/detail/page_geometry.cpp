/*
 * Reads page boxes and rotation, following inheritance through the page tree, and builds the
 * mapping from page space to the displayed space. The transform and the size both pass the angle
 * through normalisedRotation, so they agree for any input.
 */
#include "engine/detail/page_geometry.h"

#include "engine/detail/guard.h"

namespace quor::detail {

namespace {

QRectF toQt(fz_rect r)
{
    return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)).normalized();
}

}  // namespace

int normalisedRotation(int degrees)
{
    int r = degrees % 360;
    if (r < 0)
        r += 360;
    // Adding 45 before the integer division rounds to the nearest quarter turn: 44 gives 0 and 45
    // gives 90. 350 rounds up to 360, which the next line turns into 0.
    r = 90 * ((r + 45) / 90);
    return r >= 360 ? 0 : r;
}

QRectF readMediaBox(fz_context* ctx, pdf_obj* page)
{
    fz_rect box = fz_empty_rect;
    guarded(ctx, [&] {
        pdf_obj* media = pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox));
        if (pdf_is_array(ctx, media))
            box = pdf_to_rect(ctx, media);
    });
    QRectF rect = toQt(box);
    if (fz_is_empty_rect(box) || rect.width() <= 0 || rect.height() <= 0)
        return QRectF(0, 0, 612, 792);
    return rect;
}

QRectF readCropBox(fz_context* ctx, pdf_obj* page)
{
    fz_rect box = fz_empty_rect;
    bool present = false;
    guarded(ctx, [&] {
        pdf_obj* crop = pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox));
        if (pdf_is_array(ctx, crop)) {
            box = pdf_to_rect(ctx, crop);
            present = true;
        }
    });
    // Only a missing crop box falls back to the media box; an empty one is returned as it is.
    if (!present)
        return readMediaBox(ctx, page);
    return toQt(box);
}

int readRotation(fz_context* ctx, pdf_obj* page)
{
    int rotate = 0;
    guarded(ctx, [&] { rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))); });
    return normalisedRotation(rotate);
}

QTransform displayTransform(const QRectF& box, int rotation)
{
    const qreal x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    switch (normalisedRotation(rotation)) {
    // Maps (x, y) to (y - y0, x1 - x). In a 200 by 100 box at the origin, the lower left corner
    // goes to (0, 200), the top left of the 100 by 200 display.
    case 90: return QTransform(0, -1, 1, 0, -y0, x1);
    case 180: return QTransform(-1, 0, 0, -1, x1, y1);
    case 270: return QTransform(0, 1, -1, 0, y1, -x0);
    default: return QTransform(1, 0, 0, 1, -x0, -y0);
    }
}

QSizeF displayedSize(const QRectF& box, int rotation)
{
    int r = normalisedRotation(rotation);
    return (r == 90 || r == 270) ? QSizeF(box.height(), box.width()) : box.size();
}

}  // namespace quor::detail
