#include "engine/ocr/text_layer.h"

#include "engine/detail/guard.h"
#include "engine/text_metrics.h"
#include "engine/written_text/embedded_font.h"
#include "engine/written_text/font_face.h"
#include "engine/written_text/pdf_number.h"
#include "engine/written_text/pdf_streams.h"
#include "engine/written_text/shaped_text.h"
#include "engine/written_text/shaped_text_operators.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace quor::ocr {

namespace {

// Stretching beyond these factors only happens for boxes the recogniser got badly wrong; the
// clamp keeps such a run near its place instead of spanning the page.
constexpr double kMinimumStretch = 0.05;
constexpr double kMaximumStretch = 20.0;

// The text without characters the face cannot draw: a missing glyph would copy as whatever
// text the font's .notdef glyph was first mapped to.
QString drawableText(const QString& text, const detail::FontFace& face)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || face.glyphForCodepoint(c) != 0) {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QByteArray matrixOperator(const fz_matrix& m)
{
    using detail::pdfNumber;
    return pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' + pdfNumber(m.c) + ' ' + pdfNumber(m.d) + ' '
           + pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " cm\n";
}

// Writes into name a font resource name that the page's font resources do not use yet.
// False when the page cannot be read.
bool pickFontName(fz_context* ctx, pdf_obj* pageObject, char* name, size_t size)
{
    return detail::attempt(ctx, [&] {
        pdf_obj* resources = pdf_dict_get_inheritable(ctx, pageObject, PDF_NAME(Resources));
        pdf_obj* fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
        for (int k = 0;; ++k) {
            fz_snprintf(name, size, k == 0 ? "QuorOCR" : "QuorOCR%d", k);
            if (!pdf_dict_gets(ctx, fonts, name)) {
                break;
            }
        }
    });
}

// Adds the font to the page's own resources under name and wraps the page content as
// [q, old content, Q + layer]. The page is only changed once every object exists.
bool writeLayer(fz_context* ctx, pdf_document* doc, pdf_obj* pageObject,
                const detail::PreparedFont* font, const char* name, const char* layer,
                size_t length)
{
    pdf_obj* fontObject = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* fonts = nullptr;
    pdf_obj* contents = nullptr;
    pdf_obj* opening = nullptr;
    pdf_obj* closing = nullptr;
    const bool ok = detail::attempt(ctx, [&] {
        // The page gets resources of its own (a copy of what it inherits or shares), so the
        // new font never shows up on other pages.
        pdf_obj* inherited = pdf_dict_get_inheritable(ctx, pageObject, PDF_NAME(Resources));
        resources = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 2);
        pdf_obj* oldFonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
        fonts = pdf_is_dict(ctx, oldFonts) ? pdf_copy_dict(ctx, oldFonts) : pdf_new_dict(ctx, doc, 1);
        fontObject = detail::addPreparedFont(ctx, doc, *font);
        pdf_dict_puts(ctx, fonts, name, fontObject);
        pdf_dict_put(ctx, resources, PDF_NAME(Font), fonts);

        opening = detail::addCompressedStream(ctx, doc, "q\n", 2, nullptr);
        closing = detail::addCompressedStream(ctx, doc, layer, length, nullptr);
        contents = pdf_new_array(ctx, doc, 4);
        pdf_array_push(ctx, contents, opening);
        pdf_obj* old = pdf_dict_get(ctx, pageObject, PDF_NAME(Contents));
        if (pdf_is_array(ctx, old)) {
            const int n = pdf_array_len(ctx, old);
            for (int k = 0; k < n; ++k) {
                pdf_array_push(ctx, contents, pdf_array_get(ctx, old, k));
            }
        } else if (pdf_is_stream(ctx, old)) {
            pdf_array_push(ctx, contents, old);
        }
        pdf_array_push(ctx, contents, closing);
        pdf_dict_put(ctx, pageObject, PDF_NAME(Resources), resources);
        pdf_dict_put(ctx, pageObject, PDF_NAME(Contents), contents);
    });
    pdf_drop_obj(ctx, closing);
    pdf_drop_obj(ctx, opening);
    pdf_drop_obj(ctx, contents);
    pdf_drop_obj(ctx, fontObject);
    pdf_drop_obj(ctx, fonts);
    pdf_drop_obj(ctx, resources);
    return ok;
}

}  // namespace

bool addInvisibleText(fz_context* ctx, pdf_document* doc, pdf_obj* pageObject,
                      const std::vector<TextRun>& runs, fz_matrix imageToPage)
{
    if (runs.empty()) {
        return true;
    }
    const std::shared_ptr<const detail::FontFace> face =
        detail::resolveFont(QString::fromLatin1(kWrittenFontName));
    if (!face) {
        return false;
    }
    std::vector<detail::ShapedText> shaped;
    std::vector<fz_matrix> placements;
    shaped.reserve(runs.size());
    for (const TextRun& run : runs) {
        const QString text = drawableText(run.text, *face);
        if (text.trimmed().isEmpty() || run.size <= 0 || run.width <= 0) {
            continue;
        }
        detail::ShapedText line = detail::shapeText(text, face);
        const double advance = line.advance(run.size);
        if (line.glyphs.empty() || advance <= 0) {
            continue;
        }
        const double stretch = std::clamp(run.width / advance, kMinimumStretch, kMaximumStretch);
        // Glyph space at size 1 (y up) into image pixels (y down) at the run's baseline start,
        // then into page space.
        const fz_matrix toImage = fz_make_matrix(float(stretch * run.size), 0, 0, float(-run.size),
                                                 float(run.left), float(run.baseline));
        placements.push_back(fz_concat(toImage, imageToPage));
        shaped.push_back(std::move(line));
    }
    if (shaped.empty()) {
        return true;
    }
    std::vector<const detail::ShapedText*> texts;
    for (const auto& line : shaped) {
        texts.push_back(&line);
    }
    const std::optional<detail::PreparedFont> font = detail::prepareFont(texts);
    if (!font) {
        return false;
    }
    char name[32];
    if (!pickFontName(ctx, pageObject, name, sizeof name)) {
        return false;
    }
    detail::TextStyle style;
    style.fontResource = QByteArray(name);
    style.size = 1;
    style.invisible = true;
    // The page's own content ends with Q, restoring the graphics state it started with, so the
    // layer is drawn in plain page space whatever that content left behind.
    QByteArray layer = "Q\n";
    for (std::size_t k = 0; k < shaped.size(); ++k) {
        layer += "q\n" + matrixOperator(placements[k]);
        layer += detail::shapedTextOperators(shaped[k], *font, style, QPointF(0, 0));
        layer += "Q\n";
    }
    return writeLayer(ctx, doc, pageObject, &*font, name, layer.constData(),
                      static_cast<size_t>(layer.size()));
}

}  // namespace quor::ocr
