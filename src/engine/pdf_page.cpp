/*
 * Makes single pages that live in scratch documents of their own, and reads and changes the boxes
 * and rotation of a page. blank, fromImage and fromJpeg prepare resources and a content stream and
 * end in detachedPage, while copy grafts an existing page into an empty document; all four get
 * their PDFPage from PageFactory::make. Engine failures come back as false from attempt or as a
 * caught EngineFailure, and turn into null pages or default values. Pointers filled inside attempt
 * start as null outside it, so that they can be dropped after it however far it got.
 */
#include "engine/pdf_page.h"

#include "engine/detail/context.h"
#include "engine/detail/factories.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_geometry.h"
#include "engine/detail/page_graft.h"
#include "engine/detail/page_handle.h"
#include "engine/pdf_document.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <cstring>

namespace quor {

using detail::attempt;
using detail::context;
using detail::DocCore;
using detail::EngineFailure;
using detail::guarded;
using detail::ObjRef;

std::shared_ptr<PDFPage> PageFactory::make(std::shared_ptr<DocCore> core, ObjRef pageRef)
{
    // std::make_shared cannot reach the private constructor; PageFactory is a friend, so it calls
    // new itself.
    std::shared_ptr<PDFPage> page(new PDFPage());
    page->handle_ = std::make_unique<PageHandle>(std::move(core), std::move(pageRef));
    return page;
}

namespace {

// A scratch document holding one new page with the given box, resources and contents.
std::shared_ptr<PDFPage> detachedPage(fz_context* ctx, pdf_document* doc, fz_rect box,
                                      pdf_obj* resources, fz_buffer* contents)
{
    // From here on core answers for doc: the failure return below drops only the page object, and
    // callers drop doc themselves only when they never got as far as this function.
    auto core = std::make_shared<DocCore>(doc);
    pdf_obj* page = nullptr;
    if (!attempt(ctx, [&] {
            // pdf_add_page only creates the page object; pdf_insert_page links it into the page
            // tree, where -1 means at the end.
            page = pdf_add_page(ctx, doc, box, 0, resources, contents);
            pdf_insert_page(ctx, doc, -1, page);
        })) {
        pdf_drop_obj(ctx, page);
        return nullptr;
    }
    return PageFactory::make(std::move(core), ObjRef::adopt(page));
}

// The resolution of an image in dots per inch; 72 when the image records none (Qt gives an
// image without a recorded resolution the display's default).
double imageDpi(int dotsPerMeter, int defaultDotsPerMeter)
{
    if (dotsPerMeter <= 0 || dotsPerMeter == defaultDotsPerMeter)
        return 72.0;
    // An inch is 0.0254 m, so 11811 dots per meter give 299.9994 dpi.
    return dotsPerMeter * 0.0254;
}

// A detached page of size points whose content draws picture as /Im0 through the matrix
// (PDF cm operands, from the image's unit square to page space). The caller keeps its
// reference to picture.
std::shared_ptr<PDFPage> pageShowing(fz_context* ctx, fz_image* picture, const QSizeF& size,
                                     const std::array<double, 6>& matrix)
{
    // For a plain 600 x 800 page this builds "q 600.0000 0.0000 0.0000 800.0000 0.0000 0.0000 cm
    // /Im0 Do Q". The 'f' format matters because PDF numbers have no exponent form.
    QByteArray drawing = "q";
    for (double value : matrix)
        drawing += ' ' + QByteArray::number(value, 'f', 4);
    drawing += " cm /Im0 Do Q";

    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    const char* operators = drawing.constData();
    const size_t length = static_cast<size_t>(drawing.size());
    bool made = attempt(ctx, [&] {
        doc = pdf_create_document(ctx);
        pdf_obj* xobject = pdf_add_image(ctx, doc, picture);
        resources = pdf_new_dict(ctx, doc, 1);
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        // The dictionary takes over the reference to xobject, and xobjects is borrowed from
        // resources, so resources and contents are the only objects left to drop below.
        pdf_dict_puts_drop(ctx, xobjects, "Im0", xobject);
        contents = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(operators), length);
    });
    std::shared_ptr<PDFPage> page;
    // detachedPage takes over doc even when it fails; without that call doc still belongs to this
    // function and is dropped here.
    if (made)
        page = detachedPage(ctx, doc, fz_make_rect(0, 0, static_cast<float>(size.width()),
                                                   static_cast<float>(size.height())),
                            resources, contents);
    else
        pdf_drop_document(ctx, doc);
    pdf_drop_obj(ctx, resources);
    fz_drop_buffer(ctx, contents);
    return page;
}

// Where the point (u, v) of a picture as stored (unit square, y up, as PDF draws images)
// lands on an upright page of size points, after mirroring and flipping and then a quarter
// turn clockwise as orientation asks.
QPointF uprightPoint(double u, double v, QImageIOHandler::Transformations orientation,
                     const QSizeF& size)
{
    // On a 600 x 800 page with only Rotate90 set, the stored bottom left (0, 0) becomes x 0, y 1,
    // turns to x 0, y 0 and lands at (0, 800), the top left. Qt's 180 and 270 degree values are
    // combinations of the three bits tested here, so they need no cases of their own.
    double x = u, y = 1 - v;  // y down from here on, as pictures are stored
    if (orientation & QImageIOHandler::TransformationMirror)
        x = 1 - x;
    if (orientation & QImageIOHandler::TransformationFlip)
        y = 1 - y;
    if (orientation & QImageIOHandler::TransformationRotate90) {
        const double turnedX = 1 - y;
        y = x;
        x = turnedX;
    }
    return {x * size.width(), (1 - y) * size.height()};
}

}  // namespace

// Defined here rather than in the header, where PageHandle is only declared and unique_ptr could
// not delete it.
PDFPage::PDFPage() = default;
PDFPage::~PDFPage() = default;

std::shared_ptr<PDFPage> PDFPage::blank()
{
    fz_context* ctx = context();
    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    if (!attempt(ctx, [&] {
            doc = pdf_create_document(ctx);
            resources = pdf_new_dict(ctx, doc, 1);
            contents = fz_new_buffer(ctx, 1);
        })) {
        pdf_drop_obj(ctx, resources);
        fz_drop_buffer(ctx, contents);
        // detachedPage was not reached, so doc has no other owner yet.
        pdf_drop_document(ctx, doc);
        return nullptr;
    }
    auto page = detachedPage(ctx, doc, fz_make_rect(0, 0, 595, 842), resources, contents);
    pdf_drop_obj(ctx, resources);
    fz_drop_buffer(ctx, contents);
    return page;
}

QSizeF PDFPage::imagePageSize(const QSize& pixels, int dotsPerMeterX, int dotsPerMeterY)
{
    // A fresh image reveals the resolution Qt assigns by default, which imageDpi treats as none
    // recorded. So 800 pixels at that value give 800 points, while 2480 pixels at 11811 dots per
    // meter give about 595.2.
    const int defaultDpm = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    return QSizeF(pixels.width() * 72.0 / imageDpi(dotsPerMeterX, defaultDpm),
                  pixels.height() * 72.0 / imageDpi(dotsPerMeterY, defaultDpm));
}

std::shared_ptr<PDFPage> PDFPage::fromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    // Transparent parts show the page's white, as they would on paper.
    QImage image(source.size(), QImage::Format_RGB888);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, source);
    }
    // Taken from source, because image was created anew and does not carry the recorded
    // resolution.
    const QSizeF size = imagePageSize(source.size(), source.dotsPerMeterX(),
                                      source.dotsPerMeterY());

    fz_context* ctx = context();
    fz_pixmap* pixmap = nullptr;
    fz_image* picture = nullptr;
    const int w = image.width(), h = image.height();
    const bool made = attempt(ctx, [&] {
        pixmap = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 0);
        // Copied row by row because QImage pads rows to a multiple of 4 bytes: 5 pixels take 15
        // bytes in a row of 16.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixmap->samples + static_cast<size_t>(y) * pixmap->stride,
                        image.constScanLine(y), static_cast<size_t>(w) * 3);
        picture = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
    });
    std::shared_ptr<PDFPage> page;
    if (made)
        page = pageShowing(ctx, picture, size, {size.width(), 0, 0, size.height(), 0, 0});
    fz_drop_image(ctx, picture);
    fz_drop_pixmap(ctx, pixmap);
    return page;
}

std::shared_ptr<PDFPage> PDFPage::fromJpeg(const QByteArray& jpeg, const QSizeF& pageSize,
                                           QImageIOHandler::Transformations orientation)
{
    if (jpeg.isEmpty() || pageSize.isEmpty())
        return nullptr;
    fz_context* ctx = context();
    fz_buffer* buffer = nullptr;
    fz_image* picture = nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const size_t length = static_cast<size_t>(jpeg.size());
    const bool read = attempt(ctx, [&] {
        buffer = fz_new_buffer_from_copied_data(ctx, bytes, length);
        picture = fz_new_image_from_buffer(ctx, buffer);
    });
    // picture holds its own reference to the compressed bytes.
    fz_drop_buffer(ctx, buffer);
    // Only bytes that stay a JPEG stream as they are, in colours every reader draws alike.
    const fz_compressed_buffer* compressed = read ? fz_compressed_image_buffer(ctx, picture)
                                                  : nullptr;
    std::shared_ptr<PDFPage> page;
    // Four-component (CMYK) JPEGs fail here, as do other formats MuPDF can open, such as PNG; page
    // then stays null.
    if (compressed && compressed->params.type == FZ_IMAGE_JPEG && picture->bpc == 8
        && (picture->n == 1 || picture->n == 3)) {
        // The matrix is the image of the unit square's two sides plus its origin. With Rotate90 on
        // a 600 x 800 page, origin is (0, 800), right (0, -800) and up (600, 0).
        const QPointF origin = uprightPoint(0, 0, orientation, pageSize);
        const QPointF right = uprightPoint(1, 0, orientation, pageSize) - origin;
        const QPointF up = uprightPoint(0, 1, orientation, pageSize) - origin;
        page = pageShowing(ctx, picture, pageSize,
                           {right.x(), right.y(), up.x(), up.y(), origin.x(), origin.y()});
    }
    fz_drop_image(ctx, picture);
    return page;
}

std::shared_ptr<PDFPage> PDFPage::copy() const
{
    fz_context* ctx = context();
    pdf_document* doc = nullptr;
    if (!attempt(ctx, [&] { doc = pdf_create_document(ctx); }))
        return nullptr;
    // Made before the try block so that doc has an owner on each way out.
    auto core = std::make_shared<DocCore>(doc);
    try {
        detail::GraftMap map{handle_->doc(), doc, {}};
        ObjRef copied = detail::graftPage(ctx, map, handle_->obj.get());
        pdf_obj* ref = copied.get();
        guarded(ctx, [&] { pdf_insert_page(ctx, doc, -1, ref); });
        return PageFactory::make(std::move(core), std::move(copied));
    } catch (const EngineFailure&) {
        return nullptr;
    }
}

std::shared_ptr<PDFDocument> PDFPage::document() const
{
    // owner is a weak reference, so a page does not keep its document alive. A page taken out of
    // the page tree has a negative index and reports no document even while owner still exists.
    auto owner = handle_->owner.lock();
    if (!owner || handle_->treeIndex(context()) < 0)
        return nullptr;
    return owner;
}

QRectF PDFPage::boundsForBox(PDFBox box) const
{
    try {
        fz_context* ctx = context();
        return box == PDFBox::Media ? detail::readMediaBox(ctx, handle_->obj.get())
                                    : detail::readCropBox(ctx, handle_->obj.get());
    } catch (const EngineFailure&) {
        return QRectF();
    }
}

void PDFPage::setBoundsForBox(const QRectF& bounds, PDFBox box)
{
    fz_context* ctx = context();
    // Normalizing puts the smaller y in top(), which is the lower edge in page space: x 10, y 20,
    // width 100, height 50 is stored as 10 20 110 70.
    QRectF r = bounds.normalized();
    fz_rect rect = fz_make_rect(static_cast<float>(r.left()), static_cast<float>(r.top()),
                                static_cast<float>(r.right()), static_cast<float>(r.bottom()));
    pdf_obj* page = handle_->obj.get();
    pdf_obj* key = box == PDFBox::Media ? PDF_NAME(MediaBox) : PDF_NAME(CropBox);
    attempt(ctx, [&] { pdf_dict_put_rect(ctx, page, key, rect); });
}

QTransform PDFPage::transformForBox(PDFBox box) const
{
    return detail::displayTransform(boundsForBox(box), rotation());
}

int PDFPage::rotation() const
{
    try {
        return detail::readRotation(context(), handle_->obj.get());
    } catch (const EngineFailure&) {
        return 0;
    }
}

void PDFPage::setRotation(int degrees)
{
    fz_context* ctx = context();
    // For example, -90 becomes 270 and 450 becomes 90. The value is written to the page's own
    // dictionary, where it takes precedence over one inherited from the page tree.
    int rotate = detail::normalisedRotation(degrees);
    pdf_obj* page = handle_->obj.get();
    attempt(ctx, [&] { pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), rotate); });
}

}  // namespace quor
