// PDFPage: the page's annotation list.
#include "engine/pdf_page.h"

#include "engine/detail/annotation_appearance.h"
#include "engine/detail/annotation_dict.h"
#include "engine/detail/annotation_handle.h"
#include "engine/detail/context.h"
#include "engine/detail/default_appearance.h"
#include "engine/detail/factories.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/detail/pdf_rgb_qcolor.h"
#include "engine/annotation_count.h"
#include "engine/pdf_annotation.h"

namespace quor {

using detail::context;
using detail::EngineFailure;
using detail::guarded;
using detail::ObjRef;

namespace {

// The Print bit of the /F entry. PDF viewers leave an annotation without it off the paper.
constexpr int kPrintFlag = 4;

// Subtypes outside the five tested names come back as Text, so a link or a stamp is reported as
// Text too. The mapping loses information: a kind obtained here must not be used to write /Subtype
// back.
AnnotationKind kindOf(const QString& subtype)
{
    if (subtype == QLatin1String("Highlight"))
        return AnnotationKind::Highlight;
    if (subtype == QLatin1String("Underline"))
        return AnnotationKind::Underline;
    if (subtype == QLatin1String("Square"))
        return AnnotationKind::Square;
    if (subtype == QLatin1String("FreeText"))
        return AnnotationKind::FreeText;
    if (subtype == QLatin1String("Ink"))
        return AnnotationKind::Ink;
    return AnnotationKind::Text;
}

// The inverse of kindOf() for creating annotations. The switch has no default label, so a compiler
// can warn when a new kind is added without a case; the return after it serves values outside the
// enumerators.
enum pdf_annot_type engineType(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::Highlight: return PDF_ANNOT_HIGHLIGHT;
    case AnnotationKind::Underline: return PDF_ANNOT_UNDERLINE;
    case AnnotationKind::Square: return PDF_ANNOT_SQUARE;
    case AnnotationKind::Text: return PDF_ANNOT_TEXT;
    case AnnotationKind::FreeText: return PDF_ANNOT_FREE_TEXT;
    case AnnotationKind::Ink: return PDF_ANNOT_INK;
    }
    return PDF_ANNOT_TEXT;
}

// The colour an annotation of the kind gets when none was set.
QColor defaultColor(AnnotationKind kind)
{
    // FreeText falls through to an invalid QColor, which writePending() hands on as it is; the
    // colour of its letters travels separately, in /DA.
    switch (kind) {
    case AnnotationKind::Highlight:
    case AnnotationKind::Text: return QColor(255, 255, 0);
    case AnnotationKind::Underline: return QColor(0, 0, 255);
    case AnnotationKind::Square:
    case AnnotationKind::Ink: return QColor(255, 0, 0);
    case AnnotationKind::FreeText: break;
    }
    return QColor();
}

// Writes the properties held by a detached annotation into its new dictionary.
void writePending(fz_context* ctx, pdf_obj* obj, const AnnotationHandle& handle)
{
    // A rectangle dragged up and to the left has negative extents. Normalising turns (50, 40, -20,
    // -10) into (30, 30, 20, 10), so the box, the quad and the ink offset below all start from the
    // same top-left corner.
    const PendingAnnotation& p = handle.pending;
    const QRectF bounds = p.bounds.normalized();
    detail::writeRect(ctx, obj, bounds);
    detail::writeFlags(ctx, obj, p.print ? kPrintFlag : 0);
    if (p.contents)
        detail::writeText(ctx, obj, PDF_NAME(Contents), p.contents);
    if (p.userName)
        detail::writeText(ctx, obj, PDF_NAME(T), p.userName);
    detail::writeColor(ctx, obj, PDF_NAME(C), p.color.isValid() ? p.color : defaultColor(handle.kind));
    // Tests whether a width was set, not its value, so an explicit 0 is written as well.
    if (p.borderWidth)
        detail::writeBorderWidth(ctx, obj, *p.borderWidth);
    switch (handle.kind) {
    case AnnotationKind::Highlight:
    // The marked area is one quad over the whole bounds.
    case AnnotationKind::Underline: detail::writeQuadPoints(ctx, obj, detail::quadFor(bounds)); break;
    case AnnotationKind::Text: {
        static const char* const icons[] = {"Comment", "Key", "Note", "Help", "NewParagraph", "Paragraph", "Insert"};
        // The index follows the order of icons, so reordering the array changes what stored
        // numbers mean. Unset gives 2, "Note", and so does an index outside 0 to 6, such as -1 or
        // 7.
        const int icon = p.iconType.value_or(2);
        detail::writeName(ctx, obj, PDF_NAME(Name), icons[icon >= 0 && icon < 7 ? icon : 2]);
        break;
    }
    case AnnotationKind::FreeText: {
        // Font and colour are overridden independently: setting just a colour keeps Helv at 12,
        // and setting just a font keeps black.
        detail::DefaultAppearance appearance{QStringLiteral("Helv"), 12, detail::PdfRgb::black()};
        if (p.font) {
            appearance.font = p.font->name;
            appearance.size = p.font->size;
        }
        if (p.fontColor.isValid())
            appearance.color = detail::pdfRgbOf(p.fontColor);
        detail::writeBytes(ctx, obj, PDF_NAME(DA), detail::formatDefaultAppearance(appearance));
        break;
    }
    // Pending strokes are relative to the top-left corner of the bounds, while the ink list shares
    // the coordinates of the bounds. With bounds at (30, 30), the point (5, 2) is written as (35,
    // 32).
    case AnnotationKind::Ink: {
        std::vector<std::vector<QPointF>> paths;
        for (const auto& path : p.inkPaths) {
            std::vector<QPointF> stroke;
            for (const QPointF& point : path)
                stroke.push_back(point + bounds.topLeft());
            paths.push_back(std::move(stroke));
        }
        detail::writeInkList(ctx, obj, paths);
        break;
    }
    case AnnotationKind::Square: break;
    }
}

}  // namespace

// Counts without touching the document: direct dictionaries stay direct here, whereas
// annotations() turns them into objects. A page without /Annots gives 0.
int annotationCount(const PDFPage& page)
{
    fz_context* ctx = context();
    pdf_obj* pageObj = page.handle().obj.get();
    int count = 0;
    if (!detail::attempt(ctx, [&] { count = pdf_array_len(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots))); }))
        return 0;
    int annotations = 0;
    // Entry by entry, as annotations() reads them: one MuPDF cannot read is left out.
    for (int i = 0; i < count; ++i) {
        // Reset for each entry, so a read that fails leaves it false and the entry uncounted.
        bool dict = false;
        detail::attempt(ctx, [&] {
            dict = pdf_is_dict(ctx, pdf_array_get(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots)), i));
        });
        if (dict)
            ++annotations;
    }
    return annotations;
}

// Works in two passes: first the object numbers are collected from /Annots, then each number is
// matched to a PDFAnnotation. The page's map holds weak references, so while a caller keeps an
// annotation, later calls return that same object. The page itself must be owned by a shared_ptr,
// because of shared_from_this().
std::vector<std::shared_ptr<PDFAnnotation>> PDFPage::annotations()
{
    std::vector<std::shared_ptr<PDFAnnotation>> list;
    fz_context* ctx = context();
    PageHandle& page = *handle_;
    pdf_obj* pageObj = page.obj.get();
    pdf_document* doc = page.doc();
    std::vector<int> numbers;
    bool madeIndirect = false;
    try {
        int count = 0;
        guarded(ctx, [&] { count = pdf_array_len(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots))); });
        numbers.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Stays 0 for an entry that is not a dictionary, and such an entry is skipped below.
            int number = 0;
            guarded(ctx, [&] {
                pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
                pdf_obj* item = pdf_array_get(ctx, annots, i);
                if (!pdf_is_dict(ctx, item))
                    return;
                if (!pdf_is_indirect(ctx, item)) {
                    // Identity needs an object number: a direct dictionary becomes an object.
                    pdf_obj* ref = pdf_add_object(ctx, doc, item);
                    // The array takes over the reference to the new object and releases the direct
                    // dictionary it held. item was borrowed from that slot, so it is fetched again
                    // before its number is read.
                    pdf_array_put_drop(ctx, annots, i, ref);
                    madeIndirect = true;
                    item = pdf_array_get(ctx, annots, i);
                }
                number = pdf_to_num(ctx, item);
            });
            if (number > 0)
                numbers.push_back(number);
        }
    } catch (const EngineFailure&) {
    }
    // Placed after the catch so that it also runs when a later entry failed: entries converted
    // before the failure have already changed the array under a loaded page.
    if (madeIndirect)
        page.unload();

    auto self = shared_from_this();
    for (int number : numbers) {
        auto known = page.annotations.find(number);
        if (known != page.annotations.end()) {
            // An entry whose annotation has been destroyed fails to lock; a new wrapper is then
            // made and replaces it in the map.
            if (auto annotation = known->second.lock()) {
                list.push_back(std::move(annotation));
                continue;
            }
        }
        auto annotation = AnnotationFactoryAccess::make();
        AnnotationHandle& handle = annotation->handle();
        handle.core = page.core;
        pdf_obj* ref = nullptr;
        if (!detail::attempt(ctx, [&] { ref = pdf_new_indirect(ctx, doc, number, 0); }))
            continue;
        handle.obj = ObjRef::adopt(ref);
        // A weak link: the annotation does not keep its page alive.
        handle.page = self;
        try {
            handle.kind = kindOf(detail::readSubtype(ctx, ref));
        } catch (const EngineFailure&) {
        }
        page.annotations[number] = annotation;
        list.push_back(std::move(annotation));
    }
    return list;
}

// Handles two cases. A detached annotation gets a new dictionary filled from its pending
// properties; one that already has a dictionary can only return to the page it came from. Adding
// an annotation that is still listed changes nothing in /Annots and returns true.
bool PDFPage::addAnnotation(const std::shared_ptr<PDFAnnotation>& annotation)
{
    if (!annotation)
        return false;
    fz_context* ctx = context();
    PageHandle& page = *handle_;
    AnnotationHandle& handle = annotation->handle();
    pdf_obj* pageObj = page.obj.get();
    try {
        if (!handle.obj) {
            // First time on a page: the engine annotation is made and given every property.
            pdf_page* loaded = page.load(ctx);
            const enum pdf_annot_type type = engineType(handle.kind);
            pdf_obj* ref = nullptr;
            pdf_annot* annot = nullptr;
            const bool made = detail::attempt(ctx, [&] {
                // The page keeps the annotation in its list; the reference given here is ours.
                annot = pdf_create_annot_raw(ctx, loaded, type);
                pdf_obj* obj = pdf_annot_obj(ctx, annot);
                // Both branches yield a reference that must be released, which the handle adopts
                // on success. It has to be indirect, since its object number is the key in the
                // page's map.
                ref = pdf_is_indirect(ctx, obj)
                    ? pdf_keep_obj(ctx, obj)
                    : pdf_new_indirect(ctx, pdf_get_bound_document(ctx, pageObj), pdf_obj_parent_num(ctx, obj), 0);
                pdf_dict_put(ctx, obj, PDF_NAME(P), pageObj);
            });
            // Runs on failure too: annot is then possibly null, which MuPDF's drop functions
            // accept, as they do for ref below.
            pdf_drop_annot(ctx, annot);
            if (!made) {
                pdf_drop_obj(ctx, ref);
                return false;
            }
            handle.core = page.core;
            handle.obj = ObjRef::adopt(ref);
            handle.page = shared_from_this();
            page.annotations[handle.obj.number()] = annotation;
            writePending(ctx, ref, handle);
            detail::refreshAppearance(ctx, *annotation);
            return true;
        }
        // The dictionary lives in one document under one page, so another page, another core or a
        // page that no longer exists is refused.
        if (handle.page.lock().get() != this || handle.core != page.core)
            return false;
        // Added back: the same dictionary goes into /Annots again (with its pop-up).
        pdf_obj* ref = handle.obj.get();
        bool added = false;
        guarded(ctx, [&] {
            pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
            if (!pdf_is_array(ctx, annots))
                annots = pdf_dict_put_array(ctx, pageObj, PDF_NAME(Annots), 1);
            // Leaves added false, so a second add creates no duplicate entry and does not unload
            // the page.
            if (pdf_array_find(ctx, annots, ref) >= 0)
                return;
            pdf_array_push(ctx, annots, ref);
            pdf_obj* popup = pdf_dict_get(ctx, ref, PDF_NAME(Popup));
            if (pdf_is_dict(ctx, popup) && pdf_array_find(ctx, annots, popup) < 0)
                pdf_array_push(ctx, annots, popup);
            added = true;
        });
        page.annotations[handle.obj.number()] = annotation;
        if (added) {
            page.unload();
            if (handle.appearanceStale)
                detail::refreshAppearance(ctx, *annotation);
        }
        return true;
    } catch (const EngineFailure&) {
        return false;
    }
}

// Takes the annotation out of /Annots but leaves its dictionary and handle intact, which is what
// lets addAnnotation() put it back later. A null, detached or foreign annotation is ignored.
void PDFPage::removeAnnotation(const std::shared_ptr<PDFAnnotation>& annotation)
{
    if (!annotation)
        return;
    AnnotationHandle& handle = annotation->handle();
    if (!handle.obj || handle.page.lock().get() != this || handle.core != handle_->core)
        return;
    fz_context* ctx = context();
    pdf_obj* pageObj = handle_->obj.get();
    pdf_obj* ref = handle.obj.get();
    bool removed = false;
    detail::attempt(ctx, [&] {
        pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
        int at = pdf_array_find(ctx, annots, ref);
        if (at < 0)
            return;
        pdf_array_delete(ctx, annots, at);
        // Set before the pop-up is handled, so the page is unloaded even if that part fails.
        removed = true;
        pdf_obj* popup = pdf_dict_get(ctx, ref, PDF_NAME(Popup));
        // Searched after the first deletion because that shifts the entries: in [annotation,
        // pop-up] the pop-up moves from index 1 to 0.
        int popupAt = pdf_is_dict(ctx, popup) ? pdf_array_find(ctx, annots, popup) : -1;
        if (popupAt >= 0)
            pdf_array_delete(ctx, annots, popupAt);
    });
    if (removed)
        handle_->unload();
}

}  // namespace quor
