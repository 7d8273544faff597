/*
 * Redraws one annotation's appearance from its dictionary and then puts back the bounds that
 * drawing may have changed. refreshAppearance first checks that the page still lists the
 * annotation, then finds MuPDF's own object for the same dictionary, since the drawing calls work
 * on that object. Free text tries the program's writer first; the other subtypes go straight to
 * MuPDF. An engine failure on the way ends as the stale flag on the handle.
 */
#include "engine/detail/annotation_appearance.h"

#include "engine/detail/annotation_dict.h"
#include "engine/detail/annotation_handle.h"
#include "engine/detail/freetext_appearance.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"

namespace quor::detail {

namespace {

// Matches by object number. Null means either that the page has no such annotation or that MuPDF
// failed while walking the list.
pdf_annot* findAnnot(fz_context* ctx, pdf_page* page, int number)
{
    pdf_annot* found = nullptr;
    attempt(ctx, [&] {
        for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) {
            if (pdf_to_num(ctx, pdf_annot_obj(ctx, a)) == number) {
                found = a;
                break;
            }
        }
    });
    return found;
}

// A subtype not named here makes refreshAppearance return early, so the appearance it already has
// stays as it is.
bool drawnByEngine(const QString& subtype)
{
    return subtype == QLatin1String("Highlight") || subtype == QLatin1String("Underline")
        || subtype == QLatin1String("Square") || subtype == QLatin1String("Text")
        || subtype == QLatin1String("Ink") || subtype == QLatin1String("FreeText");
}

// Appearances MuPDF draws in page coordinates (identity /Matrix, /BBox in page space).
bool drawnInPageSpace(const QString& subtype)
{
    return subtype == QLatin1String("Highlight") || subtype == QLatin1String("Underline")
        || subtype == QLatin1String("Square") || subtype == QLatin1String("Ink");
}

}  // namespace

// A failed lookup counts as not listed, which makes refreshAppearance mark the annotation stale.
bool listsAnnotation(fz_context* ctx, PageHandle& page, pdf_obj* ref)
{
    pdf_obj* pageObj = page.obj.get();
    int index = -1;
    if (!attempt(ctx, [&] {
            index = pdf_array_find(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots)), ref);
        }))
        return false;
    return index >= 0;
}

void refreshAppearance(fz_context* ctx, PDFAnnotation& annotation)
{
    AnnotationHandle& handle = annotation.handle();
    if (!handle.obj)
        return;
    auto page = handle.page.lock();
    if (!page || !listsAnnotation(ctx, page->handle(), handle.obj.get())) {
        handle.appearanceStale = true;
        return;
    }
    try {
        pdf_obj* obj = handle.obj.get();
        const QString subtype = readSubtype(ctx, obj);
        if (!drawnByEngine(subtype))
            return;
        PageHandle& pageHandle = page->handle();
        const int number = handle.obj.number();
        pdf_annot* annot = findAnnot(ctx, pageHandle.load(ctx), number);
        if (!annot) {
            // The loaded page's annotation list can be older than the entry in /Annots, so the
            // page is loaded afresh and searched once more.
            pageHandle.unload();
            annot = findAnnot(ctx, pageHandle.load(ctx), number);
        }
        if (!annot)
            return;
        handle.appearanceStale = false;
        // Read before drawing, because MuPDF may write a /Rect of its own; these are the values
        // put back below.
        const QRectF bounds = readRect(ctx, obj);

        if (subtype == QLatin1String("FreeText")) {
            FreeTextStyle style;
            style.text = annotation.contents().value_or(QString());
            if (auto font = annotation.font()) {
                style.fontName = font->name;
                style.fontSize = font->size;
            }
            const QColor color = annotation.fontColor();
            style.fontColor = color.isValid() ? color : QColor(Qt::black);
            // Success ends here, without the /Rect step below; a false result falls through to
            // MuPDF's drawing.
            if (writeFreeTextAppearance(ctx, annot, style))
                return;
        }

        const bool drawn = attempt(ctx, [&] {
            pdf_dirty_annot(ctx, annot);
            pdf_update_annot(ctx, annot);
        });
        const fz_rect r = fz_make_rect(static_cast<float>(bounds.left()), static_cast<float>(bounds.top()),
                                       static_cast<float>(bounds.right()), static_cast<float>(bounds.bottom()));
        const bool keepBounds = !bounds.isEmpty();
        const bool clip = drawnInPageSpace(subtype);
        attempt(ctx, [&] {
            if (!drawn)
                pdf_dict_del(ctx, obj, PDF_NAME(AP));
            if (keepBounds) {
                pdf_dict_put_rect(ctx, obj, PDF_NAME(Rect), r);
                pdf_obj* normal = pdf_dict_getp(ctx, obj, "AP/N");
                // With an identity /Matrix the stream's coordinates are page coordinates, so the
                // same rectangle serves as /Rect and /BBox and nothing is scaled. If the bounds
                // span x 10 to 110 and MuPDF drew 9 to 111, both become 10 to 110 and the overhang
                // is clipped. Under another matrix r would be in the wrong coordinates for /BBox.
                if (drawn && clip && pdf_is_stream(ctx, normal)
                    && fz_is_identity(pdf_dict_get_matrix(ctx, normal, PDF_NAME(Matrix))))
                    pdf_dict_put_rect(ctx, normal, PDF_NAME(BBox), r);
            }
            pdf_clean_obj(ctx, obj);
        });
    } catch (const EngineFailure&) {
        handle.appearanceStale = true;
    }
}

}  // namespace quor::detail
