// The free-text appearance: one line of text shaped in the named font, embedded as a subset,
// inside the annotation's rectangle with a 5-point inset on the left and centred vertically.
// /DA names the embedded font by the program's font name and /DR holds it, so that another
// editor regenerating the appearance from /DA finds a font that has the glyphs.
#include "engine/detail/freetext_appearance.h"
#include "engine/detail/pdf_rgb_qcolor.h"

#include "engine/text_metrics.h"
#include "engine/written_text/embedded_font.h"
#include "engine/written_text/pdf_number.h"
#include "engine/written_text/shaped_text.h"
#include "engine/written_text/shaped_text_operators.h"

#include <cmath>
#include <optional>

namespace quor::detail {

namespace {

constexpr double kInset = 5;

struct AnnotationBox {
    double width = 0;
    double height = 0;
    int backgroundComponents = 0;  // /C: 3 for an RGB background, else no background
    float background[4] = {0, 0, 0, 0};
};

bool readBox(fz_context* ctx, pdf_annot* annot, AnnotationBox& box)
{
    bool ok = true;
    fz_try(ctx)
    {
        pdf_obj* obj = pdf_annot_obj(ctx, annot);
        fz_rect rect = pdf_dict_get_rect(ctx, obj, PDF_NAME(Rect));
        box.width = rect.x1 - rect.x0;
        box.height = rect.y1 - rect.y0;
        pdf_annot_color(ctx, annot, &box.backgroundComponents, box.background);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// A PDF name token for the font name ("/PingFangSC-Regular"), with delimiters, spaces and
// other bytes escaped as #xx.
QByteArray nameToken(const QString& name)
{
    QByteArray out = "/";
    for (char c : name.toUtf8()) {
        auto u = static_cast<unsigned char>(c);
        bool regular = u > 32 && u < 127 && QByteArrayView("()<>[]{}/%#").indexOf(c) < 0;
        if (regular) {
            out += c;
        } else {
            out += '#';
            out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

QByteArray defaultAppearance(const QString& fontName, double size, const QColor& color)
{
    return nameToken(fontName) + ' ' + pdfNumber(size) + " Tf " + pdfColorComponent(color.red()) + ' ' +
           pdfColorComponent(color.green()) + ' ' + pdfColorComponent(color.blue()) + " rg";
}

QByteArray defaultStyle(const QString& fontName, double size, const QColor& color)
{
    QByteArray family = fontName.toUtf8();
    if (family.contains(' '))
        family = '\'' + family + '\'';
    return "font: " + pdfNumber(size) + "pt " + family + "; color: " + color.name(QColor::HexRgb).toUpper().toLatin1();
}

struct Prepared {
    QByteArray content;
    QByteArray da;
    QByteArray ds;
    QByteArray contents;  // UTF-8
    QByteArray fontKey;   // the font's key in /DR /Font (the name without slash, unescaped)
    bool hasFont = false;
};

bool writeObjects(fz_context* ctx, pdf_annot* annot, const AnnotationBox& box, const Prepared& prepared,
                  const PreparedFont* font)
{
    bool ok = true;
    fz_buffer* buffer = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* fontRef = nullptr;
    pdf_obj* form = nullptr;
    fz_var(buffer);
    fz_var(resources);
    fz_var(fontRef);
    fz_var(form);
    fz_try(ctx)
    {
        pdf_obj* obj = pdf_annot_obj(ctx, annot);
        pdf_document* doc = pdf_get_bound_document(ctx, obj);
        resources = pdf_new_dict(ctx, doc, 1);
        if (font) {
            fontRef = addPreparedFont(ctx, doc, *font);
            pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
            pdf_dict_puts(ctx, fonts, prepared.fontKey.constData(), fontRef);
        }
        buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(prepared.content.constData()),
                                                size_t(prepared.content.size()));
        form = pdf_new_xobject(ctx, doc, fz_make_rect(0, 0, float(box.width), float(box.height)), fz_identity,
                               resources, buffer);

        // The dictionary is written directly (not through the annotation setters, which
        // would mark the appearance as out of date again).
        pdf_dict_put_text_string(ctx, obj, PDF_NAME(Contents), prepared.contents.constData());
        pdf_dict_put_string(ctx, obj, PDF_NAME(DA), prepared.da.constData(), size_t(prepared.da.size()));
        pdf_dict_put_string(ctx, obj, PDF_NAME(DS), prepared.ds.constData(), size_t(prepared.ds.size()));
        pdf_dict_put(ctx, obj, PDF_NAME(DR), resources);
        pdf_obj* ap = pdf_dict_put_dict(ctx, obj, PDF_NAME(AP), 1);
        pdf_dict_put(ctx, ap, PDF_NAME(N), form);
        // The appearance now matches the annotation: MuPDF must not make its own (which
        // cannot encode Chinese and would leave the box empty).
        pdf_set_annot_resynthesised(ctx, annot);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, fontRef);
        pdf_drop_obj(ctx, form);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

}  // namespace

bool writeFreeTextAppearance(fz_context* ctx, pdf_annot* annot, const FreeTextStyle& style)
{
    if (!ctx || !annot)
        return false;
    AnnotationBox box;
    if (!readBox(ctx, annot, box) || box.width <= 0 || box.height <= 0)
        return false;

    const QString fontName = style.fontName.isEmpty() ? QString::fromLatin1(kWrittenFontName) : style.fontName;
    const double size = style.fontSize > 0 ? style.fontSize : 15;
    ShapedText shaped = shapeText(style.text, fontName);
    if (!shaped.face)
        return false;

    Prepared prepared;
    prepared.da = defaultAppearance(fontName, size, style.fontColor);
    prepared.ds = defaultStyle(fontName, size, style.fontColor);
    prepared.contents = style.text.toUtf8();
    prepared.fontKey = fontName.toUtf8();

    std::optional<PreparedFont> font;
    if (box.backgroundComponents == 3) {
        prepared.content += "q\n" + pdfNumber(box.background[0]) + ' ' + pdfNumber(box.background[1]) + ' ' +
                            pdfNumber(box.background[2]) + " rg\n0 0 " + pdfNumber(box.width) + ' ' +
                            pdfNumber(box.height) + " re\nf\nQ\n";
    }
    if (!shaped.glyphs.empty()) {
        font = prepareFont({&shaped});
        if (!font)
            return false;
        const FontFace& face = *shaped.face;
        // Centre the line's ascender-to-descender span in the box.
        double middle = (face.ascender() + face.descender()) / 2.0 * size / face.unitsPerEm();
        double baseline = box.height / 2.0 - middle;
        TextStyle textStyle;
        textStyle.fontResource = nameToken(fontName).mid(1);
        textStyle.size = size;
        textStyle.color = pdfRgbOf(style.fontColor);
        prepared.content += "q\n0 0 " + pdfNumber(box.width) + ' ' + pdfNumber(box.height) + " re\nW\nn\n";
        prepared.content += shapedTextOperators(shaped, *font, textStyle, QPointF(kInset, baseline));
        prepared.content += "Q\n";
    }
    return writeObjects(ctx, annot, box, prepared, font ? &*font : nullptr);
}

}  // namespace quor::detail
