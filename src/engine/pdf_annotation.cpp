/*
 * Reads and edits PDF annotations that are in one of two states: values kept in the handle's
 * pending record while there is no PDF object, and entries of the annotation dictionary once there
 * is one. Accessors test handle_->obj to choose between the two. On the dictionary side, reads
 * fall back to a default when the engine fails and writes drop the failure, after which setters
 * that change the look refresh the appearance. Callers see ink points relative to the top left of
 * the bounds, while the dictionary holds them with that origin added.
 */
#include "engine/pdf_annotation.h"

#include "engine/detail/annotation_appearance.h"
#include "engine/detail/annotation_dict.h"
#include "engine/detail/annotation_handle.h"
#include "engine/detail/context.h"
#include "engine/detail/default_appearance.h"
#include "engine/detail/factories.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/detail/pdf_rgb_qcolor.h"
#include "engine/pdf_page.h"

#include <array>

namespace quor {

using detail::context;
using detail::EngineFailure;

namespace {

// The Print bit of the annotation flags in the PDF format (bit position 3, value 4).
constexpr int kPrintFlag = 4;

// The index in this table is the icon number that callers of iconType and setIconType use, so
// reordering the names would change the meaning of their numbers. Index 2, "Note", is the default.
constexpr std::array<const char*, 7> kIconNames = {"Comment", "Key", "Note", "Help",
                                                   "NewParagraph", "Paragraph", "Insert"};

// Runs a read of the annotation dictionary; the fallback when MuPDF fails.
template <typename Read, typename Value>
Value readOr(Read read, Value fallback)
{
    try {
        return read();
    } catch (const EngineFailure&) {
        return fallback;
    }
}

// Runs a change to the annotation dictionary. The setters have no way to report an engine failure,
// so it ends here; the rest of the change is skipped, and nothing here undoes steps already
// written. Other exceptions pass through.
template <typename Write>
void writeQuietly(Write write)
{
    try {
        write();
    } catch (const EngineFailure&) {
    }
}

}  // namespace

QString subtypeName(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::Highlight: return QStringLiteral("Highlight");
    case AnnotationKind::Underline: return QStringLiteral("Underline");
    case AnnotationKind::Square: return QStringLiteral("Square");
    case AnnotationKind::Text: return QStringLiteral("Text");
    case AnnotationKind::FreeText: return QStringLiteral("FreeText");
    case AnnotationKind::Ink: return QStringLiteral("Ink");
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // when a new kind lacks its case.
    return QString();
}

// Fills handle_ before the annotation is handed out, since the methods below dereference it
// without a check.
std::shared_ptr<PDFAnnotation> AnnotationFactoryAccess::make()
{
    std::shared_ptr<PDFAnnotation> annotation(new PDFAnnotation());
    annotation->handle_ = std::make_unique<AnnotationHandle>();
    return annotation;
}

PDFAnnotation::PDFAnnotation() = default;
PDFAnnotation::~PDFAnnotation() = default;

std::shared_ptr<PDFAnnotation> PDFAnnotation::create(const QRectF& bounds, AnnotationKind kind)
{
    auto annotation = AnnotationFactoryAccess::make();
    annotation->handle_->kind = kind;
    annotation->handle_->pending.bounds = bounds.normalized();
    return annotation;
}

// The kind in the handle counts only while there is no object; afterwards the dictionary's subtype
// decides, and a failed read gives an empty string.
QString PDFAnnotation::type() const
{
    if (!handle_->obj)
        return subtypeName(handle_->kind);
    return readOr([&] { return detail::readSubtype(context(), handle_->obj.get()); }, QString());
}

// The link to the page is weak, and a live page is not enough: it must still list this annotation.
// A pending annotation therefore has no page.
std::shared_ptr<PDFPage> PDFAnnotation::page() const
{
    auto page = handle_->page.lock();
    if (!page || !handle_->obj || !detail::listsAnnotation(context(), page->handle(), handle_->obj.get()))
        return nullptr;
    return page;
}

QRectF PDFAnnotation::bounds() const
{
    if (!handle_->obj)
        return handle_->pending.bounds;
    return readOr([&] { return detail::readRect(context(), handle_->obj.get()); }, QRectF());
}

// Moves the geometry stored beside the rectangle along with it. Ink is only shifted, not scaled,
// when the size changes.
void PDFAnnotation::setBounds(const QRectF& bounds)
{
    const QRectF target = bounds.normalized();
    if (!handle_->obj) {
        handle_->pending.bounds = target;
        return;
    }
    fz_context* ctx = context();
    pdf_obj* obj = handle_->obj.get();
    writeQuietly([&] {
        // The old rectangle has to be read before writeRect replaces it, as the shift is the
        // difference of the origins: from (10, 20) to (15, 18) it is (5, -2).
        const QRectF old = detail::readRect(ctx, obj);
        const QPointF shift = target.topLeft() - old.topLeft();
        // Ink and quad points live in the annotation's own space: they move with its origin.
        auto paths = detail::readInkList(ctx, obj);
        if (!paths.empty()) {
            for (auto& path : paths)
                for (QPointF& p : path)
                    p += shift;
            detail::writeInkList(ctx, obj, paths);
        }
        auto quads = detail::readQuadPoints(ctx, obj);
        if (!quads.empty()) {
            // Quads that merely outline the old rectangle are rebuilt for the new one and so
            // follow a resize. Others, such as those of several text lines, keep their shape and
            // only move.
            if (quads == detail::quadFor(old)) {
                quads = detail::quadFor(target);
            } else {
                for (QPointF& p : quads)
                    p += shift;
            }
            detail::writeQuadPoints(ctx, obj, quads);
        }
        detail::writeRect(ctx, obj, target);
    });
    detail::refreshAppearance(ctx, *this);
}

std::optional<QString> PDFAnnotation::contents() const
{
    if (!handle_->obj)
        return handle_->pending.contents;
    return readOr([&] { return detail::readText(context(), handle_->obj.get(), PDF_NAME(Contents)); },
                  std::optional<QString>());
}

void PDFAnnotation::setContents(const std::optional<QString>& text)
{
    if (!handle_->obj) {
        handle_->pending.contents = text;
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] { detail::writeText(ctx, handle_->obj.get(), PDF_NAME(Contents), text); });
    // Of the annotation kinds, only free text has its appearance refreshed here after a change of
    // contents.
    if (type() == QLatin1String("FreeText"))
        detail::refreshAppearance(ctx, *this);
}

QColor PDFAnnotation::color() const
{
    if (!handle_->obj) {
        const QColor& c = handle_->pending.color;
        // Both a colour never set and the transparent one that setColor stores for "none" are
        // reported as an invalid QColor.
        return c.isValid() && c.alpha() > 0 ? c : QColor();
    }
    return readOr([&] { return detail::readColor(context(), handle_->obj.get(), PDF_NAME(C)); }, QColor());
}

void PDFAnnotation::setColor(const QColor& color)
{
    if (!handle_->obj) {
        handle_->pending.color = color.isValid() ? color : QColor(Qt::transparent);
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] { detail::writeColor(ctx, handle_->obj.get(), PDF_NAME(C), color); });
    detail::refreshAppearance(ctx, *this);
}

// A font given to setFont is returned as it was given, even if writing it to the dictionary
// failed. Otherwise the font comes from the default appearance string (DA), and a missing or
// unparsable string gives no font.
std::optional<PDFFont> PDFAnnotation::font() const
{
    if (handle_->fontSet)
        return handle_->fontSet;
    if (!handle_->obj)
        return handle_->pending.font;
    auto da = readOr([&] { return detail::readBytes(context(), handle_->obj.get(), PDF_NAME(DA)); },
                     std::optional<QByteArray>());
    if (!da)
        return std::nullopt;
    auto parsed = detail::parseDefaultAppearance(*da);
    if (!parsed)
        return std::nullopt;
    return PDFFont{parsed->font, parsed->size};
}

namespace {

// DA holds font, size and colour in one string, so a setter that changes one part must start from
// the others. Parts that cannot be had from the string stay at Helv, 12 and black. Engine failures
// are not caught here; the callers run it inside writeQuietly.
detail::DefaultAppearance currentAppearance(fz_context* ctx, pdf_obj* obj)
{
    detail::DefaultAppearance appearance{QStringLiteral("Helv"), 12, detail::PdfRgb::black()};
    if (auto da = detail::readBytes(ctx, obj, PDF_NAME(DA))) {
        if (auto parsed = detail::parseDefaultAppearance(*da)) {
            appearance.font = parsed->font;
            appearance.size = parsed->size;
            if (parsed->color)
                appearance.color = parsed->color;
        }
    }
    return appearance;
}

}  // namespace

void PDFAnnotation::setFont(const PDFFont& font)
{
    // Remembered in both states and before any write, because font() and setFontColor prefer it to
    // what DA says.
    handle_->fontSet = font;
    if (!handle_->obj) {
        handle_->pending.font = font;
        return;
    }
    fz_context* ctx = context();
    pdf_obj* obj = handle_->obj.get();
    writeQuietly([&] {
        auto appearance = currentAppearance(ctx, obj);
        appearance.font = font.name;
        appearance.size = font.size;
        detail::writeBytes(ctx, obj, PDF_NAME(DA), detail::formatDefaultAppearance(appearance));
    });
    detail::refreshAppearance(ctx, *this);
}

QColor PDFAnnotation::fontColor() const
{
    if (!handle_->obj)
        return handle_->pending.fontColor;
    auto da = readOr([&] { return detail::readBytes(context(), handle_->obj.get(), PDF_NAME(DA)); },
                     std::optional<QByteArray>());
    if (!da)
        return QColor();
    auto parsed = detail::parseDefaultAppearance(*da);
    if (!parsed)
        return QColor();
    // A DA string without a colour means black, whereas a missing or unparsable one gives an
    // invalid colour above.
    return parsed->color ? detail::toQColor(*parsed->color) : QColor(Qt::black);
}

void PDFAnnotation::setFontColor(const QColor& color)
{
    if (!handle_->obj) {
        handle_->pending.fontColor = color;
        return;
    }
    fz_context* ctx = context();
    pdf_obj* obj = handle_->obj.get();
    writeQuietly([&] {
        auto appearance = currentAppearance(ctx, obj);
        // The remembered font wins over the one parsed from DA, so changing the colour does not
        // write back a different font.
        if (handle_->fontSet) {
            appearance.font = handle_->fontSet->name;
            appearance.size = handle_->fontSet->size;
        }
        appearance.color = color.isValid() ? detail::pdfRgbOf(color) : detail::PdfRgb::black();
        detail::writeBytes(ctx, obj, PDF_NAME(DA), detail::formatDefaultAppearance(appearance));
    });
    detail::refreshAppearance(ctx, *this);
}

int PDFAnnotation::iconType() const
{
    if (!handle_->obj)
        return handle_->pending.iconType.value_or(2);
    auto name = readOr([&] { return detail::readName(context(), handle_->obj.get(), PDF_NAME(Name)); },
                       std::optional<QByteArray>());
    // A missing entry and a failed read look the same here.
    if (!name)
        return 2;  // the default icon of a text annotation is "Note"
    for (size_t i = 0; i < kIconNames.size(); ++i)
        if (*name == kIconNames[i])
            return static_cast<int>(i);
    // A name that is not in the table is also shown as the default.
    return 2;
}

void PDFAnnotation::setIconType(int type)
{
    // Keeps the index within kIconNames: 6 is accepted, while -1 and 7 become 2.
    const int icon = (type >= 0 && type < static_cast<int>(kIconNames.size())) ? type : 2;
    if (!handle_->obj) {
        handle_->pending.iconType = icon;
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] {
        detail::writeName(ctx, handle_->obj.get(), PDF_NAME(Name), kIconNames[static_cast<size_t>(icon)]);
    });
    detail::refreshAppearance(ctx, *this);
}

double PDFAnnotation::borderWidth() const
{
    if (!handle_->obj)
        return handle_->pending.borderWidth.value_or(1.0);
    // The fallback is an empty optional, so a failed read and a width that is not given both end
    // at 1.0.
    return readOr([&] { return detail::readBorderWidth(context(), handle_->obj.get()); },
                  std::optional<double>())
        .value_or(1.0);
}

void PDFAnnotation::setBorderWidth(double width)
{
    if (!handle_->obj) {
        handle_->pending.borderWidth = width;
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] { detail::writeBorderWidth(ctx, handle_->obj.get(), width); });
    detail::refreshAppearance(ctx, *this);
}

bool PDFAnnotation::shouldPrint() const
{
    if (!handle_->obj)
        return handle_->pending.print;
    // A failed read counts as no flags, hence as not printing.
    return (readOr([&] { return detail::readFlags(context(), handle_->obj.get()); }, 0) & kPrintFlag) != 0;
}

void PDFAnnotation::setShouldPrint(bool print)
{
    if (!handle_->obj) {
        handle_->pending.print = print;
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] {
        const int flags = detail::readFlags(ctx, handle_->obj.get());
        // Only the print bit changes: flags 2 become 6 when it is set, and 6 become 2 when it is
        // cleared. If reading the flags fails, nothing is written, so the other bits are not lost.
        detail::writeFlags(ctx, handle_->obj.get(), print ? (flags | kPrintFlag) : (flags & ~kPrintFlag));
    });
}

std::optional<QString> PDFAnnotation::userName() const
{
    if (!handle_->obj)
        return handle_->pending.userName;
    return readOr([&] { return detail::readText(context(), handle_->obj.get(), PDF_NAME(T)); },
                  std::optional<QString>());
}

void PDFAnnotation::setUserName(const QString& name)
{
    if (!handle_->obj) {
        handle_->pending.userName = name;
        return;
    }
    fz_context* ctx = context();
    writeQuietly([&] { detail::writeText(ctx, handle_->obj.get(), PDF_NAME(T), name); });
}

// Appends one stroke whose points are relative to the top left of the bounds. Pending strokes are
// kept that way; an empty stroke is ignored, and the bounds are not enlarged to fit.
void PDFAnnotation::addInkPath(const std::vector<QPointF>& points)
{
    if (points.empty())
        return;
    if (!handle_->obj) {
        handle_->pending.inkPaths.push_back(points);
        return;
    }
    fz_context* ctx = context();
    pdf_obj* obj = handle_->obj.get();
    writeQuietly([&] {
        const QPointF origin = detail::readRect(ctx, obj).topLeft();
        auto paths = detail::readInkList(ctx, obj);
        std::vector<QPointF> stroke;
        // With the bounds' origin at (100, 200), the point (3, 4) is stored as (103, 204);
        // inkPaths subtracts the same origin again.
        for (const QPointF& p : points)
            stroke.push_back(p + origin);
        paths.push_back(std::move(stroke));
        detail::writeInkList(ctx, obj, paths);
    });
    detail::refreshAppearance(ctx, *this);
}

std::vector<std::vector<QPointF>> PDFAnnotation::inkPaths() const
{
    if (!handle_->obj)
        return handle_->pending.inkPaths;
    fz_context* ctx = context();
    pdf_obj* obj = handle_->obj.get();
    return readOr(
        [&] {
            // Reading the origin belongs inside the guarded read: if it fails, the result is an
            // empty list rather than points in the wrong space.
            const QPointF origin = detail::readRect(ctx, obj).topLeft();
            auto paths = detail::readInkList(ctx, obj);
            for (auto& path : paths)
                for (QPointF& p : path)
                    p -= origin;
            return paths;
        },
        std::vector<std::vector<QPointF>>());
}

}  // namespace quor
