/*
 * Translates between annotation dictionary entries and Qt values. MuPDF reports errors by a long
 * jump that skips C++ destructors, so the guarded bodies handle plain pointers and numbers, while
 * strings, vectors and colours are built before or after them. Readers set a default first and
 * fill it inside the body; pointers they get from MuPDF are borrowed and copied before returning.
 * Writers replace the entry, or delete it where the value means "not set".
 */
#include "engine/detail/annotation_dict.h"

#include "engine/detail/guard.h"

#include <algorithm>

namespace quor::detail {

// A missing subtype gives an empty string, which matches none of the subtypes that callers compare
// with.
QString readSubtype(fz_context* ctx, pdf_obj* annot)
{
    const char* name = nullptr;
    guarded(ctx, [&] { name = pdf_to_name(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype))); });
    return QString::fromLatin1(name ? name : "");
}

QRectF readRect(fz_context* ctx, pdf_obj* annot)
{
    fz_rect r = fz_empty_rect;
    guarded(ctx, [&] { r = pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect)); });
    // Only crossed horizontal edges give a null rectangle. One of zero width passes and keeps its
    // position: x from 50 to 50 gives left 50, width 0.
    if (fz_is_empty_rect(r) && r.x0 > r.x1)
        return QRectF();
    return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)).normalized();
}

void writeRect(fz_context* ctx, pdf_obj* annot, const QRectF& rect)
{
    // Puts the corners in rising order: left 110 with width -100 is written as x 10 to 110. Since
    // y points up on the page, top() is the lower edge here.
    const QRectF n = rect.normalized();
    const fz_rect r = fz_make_rect(static_cast<float>(n.left()), static_cast<float>(n.top()),
                                   static_cast<float>(n.right()), static_cast<float>(n.bottom()));
    guarded(ctx, [&] { pdf_dict_put_rect(ctx, annot, PDF_NAME(Rect), r); });
}

std::optional<QString> readText(fz_context* ctx, pdf_obj* annot, pdf_obj* key)
{
    const char* text = nullptr;
    // Tells an absent entry, or one that is not a string, from an empty string: the first gives
    // nullopt, the second empty text.
    bool present = false;
    guarded(ctx, [&] {
        pdf_obj* value = pdf_dict_get(ctx, annot, key);
        present = pdf_is_string(ctx, value);
        if (present)
            text = pdf_to_text_string(ctx, value);
    });
    if (!present)
        return std::nullopt;
    return QString::fromUtf8(text ? text : "");
}

void writeText(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const std::optional<QString>& text)
{
    // No text removes the entry; an empty text is written as an empty string and is read back as
    // such.
    if (!text) {
        guarded(ctx, [&] { pdf_dict_del(ctx, annot, key); });
        return;
    }
    // Held in a named local because data points into it until the guarded call has finished.
    const QByteArray utf8 = text->toUtf8();
    const char* data = utf8.constData();
    guarded(ctx, [&] { pdf_dict_put_text_string(ctx, annot, key, data); });
}

std::optional<QByteArray> readBytes(fz_context* ctx, pdf_obj* annot, pdf_obj* key)
{
    const char* data = nullptr;
    size_t size = 0;
    bool present = false;
    guarded(ctx, [&] {
        pdf_obj* value = pdf_dict_get(ctx, annot, key);
        present = pdf_is_string(ctx, value);
        if (present)
            data = pdf_to_string(ctx, value, &size);
    });
    if (!present)
        return std::nullopt;
    // Built with the explicit size, so zero bytes inside the string do not cut it short.
    return QByteArray(data, static_cast<qsizetype>(size));
}

void writeBytes(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const size_t size = static_cast<size_t>(bytes.size());
    // The dictionary takes over the new string's reference, so nothing is left to drop here.
    guarded(ctx, [&] { pdf_dict_put_drop(ctx, annot, key, pdf_new_string(ctx, data, size)); });
}

QColor readColor(fz_context* ctx, pdf_obj* annot, pdf_obj* key)
{
    float c[4] = {0, 0, 0, 0};
    int n = 0;
    guarded(ctx, [&] {
        pdf_obj* array = pdf_dict_get(ctx, annot, key);
        n = pdf_array_len(ctx, array);
        // The number of entries selects the colour space: 1 is grey, 3 is RGB, 4 is CMYK. For
        // another length nothing is read, and the switch below returns an invalid colour.
        if (n == 1 || n == 3 || n == 4) {
            for (int i = 0; i < n; ++i)
                c[i] = pdf_array_get_real(ctx, array, i);
        }
    });
    // Keeps components from a file within the range Qt expects: 1.02 becomes 1 and -0.1 becomes 0.
    const auto unit = [](float v) { return std::clamp(static_cast<double>(v), 0.0, 1.0); };
    switch (n) {
    case 1: return QColor::fromRgbF(unit(c[0]), unit(c[0]), unit(c[0]));
    case 3: return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]));
    case 4: return QColor::fromCmykF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3])).toRgb();
    default: return QColor();
    }
}

void writeColor(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0) {
        guarded(ctx, [&] { pdf_dict_del(ctx, annot, key); });
        return;
    }
    // The array is written as RGB whatever the colour's own model, so a grey or CMYK entry that is
    // read and written back becomes three numbers. Partial transparency is not stored.
    const QColor rgb = color.toRgb();
    const float c[3] = {static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()),
                        static_cast<float>(rgb.blueF())};
    guarded(ctx, [&] {
        pdf_obj* array = pdf_dict_put_array(ctx, annot, key, 3);
        for (float v : c)
            pdf_array_push_real(ctx, array, v);
    });
}

std::optional<QByteArray> readName(fz_context* ctx, pdf_obj* annot, pdf_obj* key)
{
    const char* name = nullptr;
    guarded(ctx, [&] {
        pdf_obj* value = pdf_dict_get(ctx, annot, key);
        // An entry of another type leaves name null and is reported like an absent one.
        if (pdf_is_name(ctx, value))
            name = pdf_to_name(ctx, value);
    });
    if (!name)
        return std::nullopt;
    return QByteArray(name);
}

void writeName(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QByteArray& name)
{
    const char* data = name.constData();
    guarded(ctx, [&] { pdf_dict_put_name(ctx, annot, key, data); });
}

int readFlags(fz_context* ctx, pdf_obj* annot)
{
    int flags = 0;
    guarded(ctx, [&] { flags = pdf_dict_get_int(ctx, annot, PDF_NAME(F)); });
    return flags;
}

void writeFlags(fz_context* ctx, pdf_obj* annot, int flags)
{
    guarded(ctx, [&] { pdf_dict_put_int(ctx, annot, PDF_NAME(F), flags); });
}

std::optional<double> readBorderWidth(fz_context* ctx, pdf_obj* annot)
{
    bool present = false;
    float width = 1;
    guarded(ctx, [&] {
        pdf_obj* bs = pdf_dict_get(ctx, annot, PDF_NAME(BS));
        pdf_obj* w = pdf_dict_get(ctx, bs, PDF_NAME(W));
        if (pdf_is_number(ctx, w)) {
            width = pdf_to_real(ctx, w);
            present = true;
            // Leaves the guarded body, not the function; the check of present below still runs.
            return;
        }
        pdf_obj* border = pdf_dict_get(ctx, annot, PDF_NAME(Border));
        // The third element of /Border is the width, so [0 0 2] gives 2. A shorter array states no
        // width.
        if (pdf_array_len(ctx, border) >= 3 && pdf_is_number(ctx, pdf_array_get(ctx, border, 2))) {
            width = pdf_array_get_real(ctx, border, 2);
            present = true;
        }
    });
    if (!present)
        return std::nullopt;
    return width;
}

void writeBorderWidth(fz_context* ctx, pdf_obj* annot, double width)
{
    const float w = static_cast<float>(std::max(0.0, width));
    guarded(ctx, [&] {
        pdf_obj* bs = pdf_dict_get(ctx, annot, PDF_NAME(BS));
        // An existing /BS is reused so that its other entries, such as the dash pattern, survive a
        // change of width.
        if (!pdf_is_dict(ctx, bs))
            bs = pdf_dict_put_dict(ctx, annot, PDF_NAME(BS), 1);
        pdf_dict_put_real(ctx, bs, PDF_NAME(W), w);
        // Removed so that the old width does not remain beside the new one in /BS.
        pdf_dict_del(ctx, annot, PDF_NAME(Border));
    });
}

std::vector<std::vector<QPointF>> readInkList(fz_context* ctx, pdf_obj* annot)
{
    std::vector<std::vector<QPointF>> paths;
    pdf_obj* list = nullptr;
    int strokes = 0;
    guarded(ctx, [&] {
        list = pdf_dict_get(ctx, annot, PDF_NAME(InkList));
        strokes = pdf_array_len(ctx, list);
    });
    for (int s = 0; s < strokes; ++s) {
        std::vector<float> values;
        int n = 0;
        guarded(ctx, [&] { n = pdf_array_len(ctx, pdf_array_get(ctx, list, s)); });
        // Sized between the two guarded calls, because an allocation may throw and must not do so
        // inside a body. The second call then writes through the plain pointer.
        values.resize(static_cast<size_t>(n));
        float* out = values.data();
        guarded(ctx, [&] {
            pdf_obj* stroke = pdf_array_get(ctx, list, s);
            for (int i = 0; i < n; ++i)
                out[i] = pdf_array_get_real(ctx, stroke, i);
        });
        std::vector<QPointF> points;
        // Numbers are taken in pairs and an odd last one is dropped: [10 20 30] gives the single
        // point (10, 20). A stroke without points still adds an empty path, so path indexes match
        // those of /InkList.
        for (int i = 0; i + 1 < n; i += 2)
            points.emplace_back(values[static_cast<size_t>(i)], values[static_cast<size_t>(i) + 1]);
        paths.push_back(std::move(points));
    }
    return paths;
}

void writeInkList(fz_context* ctx, pdf_obj* annot, const std::vector<std::vector<QPointF>>& paths)
{
    const auto* all = &paths;
    guarded(ctx, [&] {
        // An empty set of paths writes an empty /InkList; the entry is not deleted.
        pdf_obj* list = pdf_dict_put_array(ctx, annot, PDF_NAME(InkList), static_cast<int>(all->size()));
        for (const auto& path : *all) {
            pdf_obj* stroke = pdf_array_push_array(ctx, list, static_cast<int>(path.size() * 2));
            for (const QPointF& p : path) {
                pdf_array_push_real(ctx, stroke, p.x());
                pdf_array_push_real(ctx, stroke, p.y());
            }
        }
    });
}

// Returns the points as one flat list, four to a quad: 16 numbers give 8 points, or two quads. The
// grouping is left to the caller, and an absent entry gives an empty list.
std::vector<QPointF> readQuadPoints(fz_context* ctx, pdf_obj* annot)
{
    int n = 0;
    pdf_obj* quads = nullptr;
    guarded(ctx, [&] {
        quads = pdf_dict_get(ctx, annot, PDF_NAME(QuadPoints));
        n = pdf_array_len(ctx, quads);
    });
    std::vector<float> values(static_cast<size_t>(n));
    float* out = values.data();
    guarded(ctx, [&] {
        for (int i = 0; i < n; ++i)
            out[i] = pdf_array_get_real(ctx, quads, i);
    });
    std::vector<QPointF> points;
    for (int i = 0; i + 1 < n; i += 2)
        points.emplace_back(values[static_cast<size_t>(i)], values[static_cast<size_t>(i) + 1]);
    return points;
}

void writeQuadPoints(fz_context* ctx, pdf_obj* annot, const std::vector<QPointF>& points)
{
    const auto* all = &points;
    guarded(ctx, [&] {
        pdf_obj* quads = pdf_dict_put_array(ctx, annot, PDF_NAME(QuadPoints), static_cast<int>(all->size() * 2));
        for (const QPointF& p : *all) {
            pdf_array_push_real(ctx, quads, p.x());
            pdf_array_push_real(ctx, quads, p.y());
        }
    });
}

// QRectF's bottom() is the larger y, which is the upper edge on a page whose y points up. A
// rectangle at (10, 20) of size 100 by 12 gives (10, 32), (110, 32), (10, 20), (110, 20).
std::vector<QPointF> quadFor(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    return {QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()),
            QPointF(r.left(), r.top()), QPointF(r.right(), r.top())};
}

}  // namespace quor::detail
