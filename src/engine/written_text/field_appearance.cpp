/*
 * Draws the appearance streams that form fields show: text and choice fields as laid-out lines,
 * buttons as a frame with or without a mark. Text passes through three stages: readFieldFrame
 * takes what is needed from the PDF, arrangeField turns that and a value into positioned lines
 * without a MuPDF context, and writeLayouts embeds one font per face and stores a form XObject in
 * each widget's /AP. Arranging and building stream text may be split over two threads, while the
 * steps that take the context stay on the caller's. writeButtonStates skips the layout and shares
 * only the box reading, frame and matrix.
 */
#include "engine/detail/field_appearance.h"

#include "engine/detail/default_appearance.h"
#include "engine/detail/guard.h"
#include "engine/detail/two_halves.h"
#include "engine/text_metrics.h"
#include "engine/written_text/embedded_font.h"
#include "engine/written_text/pdf_number.h"
#include "engine/written_text/pdf_streams.h"
#include "engine/written_text/shaped_text.h"
#include "engine/written_text/shaped_text_operators.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quor::detail {

namespace {

// The floor for sizes chosen automatically. A size given by the field's /DA may be smaller.
constexpr double kMinimumSize = 4;
// The size of list rows when /DA gives none, and the size from which multi-line text starts
// shrinking.
constexpr double kAutoMultiLineSize = 12;
// The largest size, as a share of a one-line field's height, at which a line's letters (an em,
// centred between the face's ascender and descender) stay inside the field.
constexpr double kFittedEm = 0.85;
// The name under which writeStream lists the font in the resources and layoutContent selects it;
// the two must agree or the text has no font.
const char kFontKey[] = "QuorField";

using WidgetBox = FieldLayout::Box;
using Line = FieldLayout::Line;

// The number of components picks the colour space: 1 grey, 3 RGB, 4 CMYK. Any other length,
// including an empty or absent array, means no colour, and the caller then draws no background or
// border.
std::optional<PdfRgb> colorOf(fz_context* ctx, pdf_obj* array)
{
    int n = 0;
    float c[4] = {0, 0, 0, 0};
    attempt(ctx, [&] {
        n = pdf_array_len(ctx, array);
        for (int i = 0; i < n && i < 4; ++i)
            c[i] = pdf_to_real(ctx, pdf_array_get(ctx, array, i));
    });
    if (n == 1)
        return PdfRgb::fromGray(c[0]);
    if (n == 3)
        return PdfRgb::fromUnit(c[0], c[1], c[2]);
    if (n == 4)
        return PdfRgb::fromCmyk(c[0], c[1], c[2], c[3]);
    return std::nullopt;
}

// Gives false when the widget cannot be read or its box has no area, so callers can divide by and
// scale to the box's sides.
bool readBox(fz_context* ctx, pdf_obj* widget, WidgetBox& box)
{
    fz_rect rect{};
    pdf_obj* mk = nullptr;
    // Negative stands for "not given", which keeps an explicit width of 0 (no border line) apart
    // from a missing one (1 unit).
    float width = -1;
    if (!attempt(ctx, [&] {
            rect = pdf_dict_get_rect(ctx, widget, PDF_NAME(Rect));
            mk = pdf_dict_get(ctx, widget, PDF_NAME(MK));
            pdf_obj* bs = pdf_dict_get(ctx, widget, PDF_NAME(BS));
            if (pdf_is_number(ctx, pdf_dict_get(ctx, bs, PDF_NAME(W))))
                width = pdf_dict_get_real(ctx, bs, PDF_NAME(W));
        }))
        return false;
    pdf_obj* bg = nullptr;
    pdf_obj* bc = nullptr;
    int rotation = 0;
    // The result is not checked: a widget whose /MK cannot be read is still drawn, with what was
    // read until then.
    attempt(ctx, [&] {
        bg = pdf_dict_get(ctx, mk, PDF_NAME(BG));
        bc = pdf_dict_get(ctx, mk, PDF_NAME(BC));
        rotation = pdf_dict_get_int(ctx, mk, PDF_NAME(R));
    });
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90. Angles
    // that are not quarter turns are treated as none.
    box.rotation = ((rotation % 360) + 360) % 360;
    if (box.rotation % 90 != 0)
        box.rotation = 0;
    // The appearance is drawn along the rotated field: a quarter turn swaps its sides.
    const bool quarter = box.rotation == 90 || box.rotation == 270;
    // A rectangle 100 wide and 20 high turned by 90 gives a box 20 wide and 100 high. The absolute
    // value allows for corners given in either order.
    box.width = std::abs(quarter ? rect.y1 - rect.y0 : rect.x1 - rect.x0);
    box.height = std::abs(quarter ? rect.x1 - rect.x0 : rect.y1 - rect.y0);
    box.background = colorOf(ctx, bg);
    box.border = colorOf(ctx, bc);
    // Without a border colour the width is zero, so the text inset made from it does not leave
    // room for a line that is not drawn.
    box.borderWidth = box.border ? (width >= 0 ? width : 1.0) : 0.0;
    return box.width > 0 && box.height > 0;
}

void appendRgb(QByteArray& out, const PdfRgb& c, const char* op)
{
    // Writes the three components and then the operator: "rg" sets the fill colour, "RG" the
    // stroke colour.
    for (int component : {c.red8(), c.green8(), c.blue8()}) {
        appendColorComponent(out, component);
        out += ' ';
    }
    out += op;
    out += '\n';
}

QByteArray rgb(const PdfRgb& c, const char* op)
{
    QByteArray out;
    appendRgb(out, c, op);
    return out;
}

// The field's background and border.
void appendFrame(QByteArray& out, const WidgetBox& box)
{
    if (box.background) {
        appendRgb(out, *box.background, "rg");
        appendOperands(out, {0, 0, box.width, box.height});
        out += "re f\n";
    }
    if (box.border && box.borderWidth > 0) {
        const double w = box.borderWidth;
        appendRgb(out, *box.border, "RG");
        appendOperands(out, {w});
        out += "w\n";
        // A stroke lies half on each side of its path, so the path is moved in by half the width.
        // In a 100 by 20 box with a width of 2 it is 1 1 98 18, and the line covers exactly the
        // outermost 2 units.
        appendOperands(out, {w / 2, w / 2, box.width - w, box.height - w});
        out += "re S\n";
    }
}

QByteArray frame(const WidgetBox& box)
{
    QByteArray out;
    appendFrame(out, box);
    return out;
}

// The /BaseFont (without a subset tag) of the /DA font in the widget's or the form's /DR.
QString baseFontName(fz_context* ctx, pdf_document* doc, pdf_obj* widget, const QString& key)
{
    const QByteArray k = key.toUtf8();
    // Points into the PDF object's own name; it is copied into a QString before anything can
    // change that object.
    const char* base = nullptr;
    attempt(ctx, [&] {
        pdf_obj* form = pdf_dict_getl(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), PDF_NAME(AcroForm), nullptr);
        // The widget's own or inherited resources come before the form's, and the first one that
        // has the key decides, even if its font names no /BaseFont.
        for (pdf_obj* dr : {pdf_dict_get_inheritable(ctx, widget, PDF_NAME(DR)), pdf_dict_get(ctx, form, PDF_NAME(DR))}) {
            pdf_obj* font = pdf_dict_gets(ctx, pdf_dict_get(ctx, dr, PDF_NAME(Font)), k.constData());
            if (font) {
                base = pdf_dict_get_name(ctx, font, PDF_NAME(BaseFont));
                break;
            }
        }
    });
    QString name = base ? QString::fromUtf8(base) : key;
    // A subset tag is six characters and a plus: "ABCDEF+Arial" becomes "Arial". Requiring more
    // than seven characters keeps the result from being empty.
    if (name.size() > 7 && name.at(6) == QLatin1Char('+'))
        name = name.mid(7);
    // "Helv" is the customary resource key for Helvetica in forms and not a font name to search
    // for.
    if (name == QLatin1String("Helv") || name.isEmpty())
        name = QStringLiteral("Helvetica");
    return name;
}

// Greedy wrapping at line-break opportunities; a piece wider than the line is cut between
// characters. Explicit line breaks always end a line.
std::vector<QString> wrap(const QString& text, const std::shared_ptr<const FontFace>& face, double size, double width)
{
    std::vector<QString> lines;
    // The pair \r\n is replaced first, so that it counts as one break and not two. Empty text
    // still yields one empty paragraph, and so one empty line.
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    // Measured without outer spaces, so the space after a word does not push that word to the next
    // line.
    auto fits = [&](const QString& s) { return shapeText(s.trimmed(), face).advance(size) <= width; };
    for (const QString& paragraph : paragraphs) {
        QString line;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        int start = 0;
        while (start < paragraph.size()) {
            int end = finder.toNextBoundary();
            // The finder returns -1 when it has no further boundary; taking the paragraph's end
            // instead makes the loop finish.
            if (end < 0)
                end = int(paragraph.size());
            const QString piece = paragraph.mid(start, end - start);
            if (fits(line + piece)) {
                line += piece;
            } else {
                // The piece does not fit behind what the line already holds, so that line is
                // closed and the piece starts a new one.
                if (!line.trimmed().isEmpty())
                    lines.push_back(line.trimmed());
                line.clear();
                // A piece that fits on a line by itself passes through here uncut. A single
                // character wider than the line is still placed, because an empty line takes its
                // first character without a test; otherwise the loop would emit empty lines.
                for (QChar c : piece) {
                    if (!line.isEmpty() && !fits(line + c)) {
                        lines.push_back(line);
                        line.clear();
                    }
                    line += c;
                }
            }
            start = end;
        }
        // Also reached for an empty paragraph, so blank lines in the value keep their height.
        lines.push_back(line.trimmed());
    }
    return lines;
}

double lineHeight(const FontFace& face, double size)
{
    // The descender is negative, so subtracting it adds the depth below the baseline: 880 and -120
    // in 1000 units give 12 at size 12. The result is proportional to the size, which is why
    // callers use size 1 to get a height per unit.
    return (face.ascender() - face.descender()) * size / face.unitsPerEm();
}

// In a width of 100 with an inset of 2, an advance of 40 starts at 2 (left), 30 (centre) or 58
// (right). Centring needs no inset because it is the same on both sides. Text that is too wide may
// start left of the box.
double alignedX(FieldAlignment alignment, double advance, double inset, double width)
{
    switch (alignment) {
    case FieldAlignment::Centre: return (width - advance) / 2;
    case FieldAlignment::Right: return width - inset - advance;
    case FieldAlignment::Left: break;
    }
    return inset;
}

double centredBaseline(const FontFace& face, double size, double height)
{
    // Puts the middle between ascender and descender at half the height. With 880 and -120 in 1000
    // units, size 10 and height 20, the baseline is 10 - 3.8 = 6.2, and the letters reach from 5
    // to 15.
    return height / 2 - (face.ascender() + face.descender()) / 2.0 * size / face.unitsPerEm();
}

// Maps the appearance's own box (text running along its x axis) onto the widget's rectangle
// turned by the widget's rotation, anticlockwise, with the box's corner at the origin.
fz_matrix rotationMatrix(const WidgetBox& box)
{
    // At 90 a point (x, y) goes to (h - y, x): the start of the text (0, 0) lands at (h, 0) and
    // the line runs upwards. The translations keep the turned box in positive coordinates, h wide
    // and w high for quarter turns.
    const float w = float(box.width);
    const float h = float(box.height);
    switch (box.rotation) {
    case 90: return fz_make_matrix(0, 1, -1, 0, h, 0);
    case 180: return fz_make_matrix(-1, 0, 0, -1, w, h);
    case 270: return fz_make_matrix(0, -1, 1, 0, 0, w);
    default: break;
    }
    return fz_identity;
}

// Makes one form XObject and puts it in place as the widget's normal appearance. MuPDF errors end
// here as false. A null fontRef leaves the resources empty, for content that draws no text.
bool writeStream(fz_context* ctx, pdf_document* doc, pdf_obj* widget, const WidgetBox& box, const QByteArray& content,
                 pdf_obj* fontRef)
{
    pdf_obj* dict = nullptr;
    pdf_obj* form = nullptr;
    pdf_obj* ap = nullptr;
    bool ok = true;
    fz_var(dict);
    fz_var(form);
    fz_var(ap);
    fz_try(ctx)
    {
        // A form XObject made at once with its contents (the matrix left out when it is the
        // identity, its default value).
        dict = pdf_new_dict(ctx, doc, 6);
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
        pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), fz_make_rect(0, 0, float(box.width), float(box.height)));
        if (const fz_matrix matrix = rotationMatrix(box); !fz_is_identity(matrix))
            pdf_dict_put_matrix(ctx, dict, PDF_NAME(Matrix), matrix);
        pdf_obj* resources = pdf_dict_put_dict(ctx, dict, PDF_NAME(Resources), 1);
        if (fontRef)
            pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1), kFontKey, fontRef);
        // Compressed here, once, with a compressor sized to the stream (see pdf_streams.h).
        form = addContentsStream(ctx, doc, dict, content.constData(), size_t(content.size()));
        // A new /AP dictionary, so that an earlier one (kept for undo) stays as it was.
        ap = pdf_new_dict(ctx, doc, 1);
        pdf_dict_put(ctx, ap, PDF_NAME(N), form);
        pdf_dict_put(ctx, widget, PDF_NAME(AP), ap);
    }
    fz_always(ctx)
    {
        // The widget keeps the objects alive through its own references; on failure this is what
        // frees whatever had been made.
        pdf_drop_obj(ctx, ap);
        pdf_drop_obj(ctx, form);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

}  // namespace

std::optional<FieldFrame> readFieldFrame(fz_context* ctx, pdf_document* doc, const WidgetEntry& entry)
{
    // Gathers everything arrangeField needs, so that no document access is left for the arranging.
    // The frame only points to the entry, which must outlive it.
    FieldFrame frame;
    frame.entry = &entry;
    pdf_obj* widget = entry.widget.get();
    if (!ctx || !doc || !widget || !readBox(ctx, widget, frame.box))
        return std::nullopt;
    frame.da = parseDefaultAppearance(entry.da);
    frame.fontName = baseFontName(ctx, doc, widget, frame.da ? frame.da->font : QString());
    return frame;
}

std::optional<FieldLayout> layoutField(fz_context* ctx, pdf_document* doc, const WidgetEntry& entry,
                                       const QString& value, const std::vector<QString>* chosenOptions)
{
    const std::optional<FieldFrame> frame = readFieldFrame(ctx, doc, entry);
    return frame ? arrangeField(*frame, value, chosenOptions) : std::nullopt;
}

std::vector<std::optional<FieldLayout>> arrangeFields(const std::vector<FieldToArrange>& fields)
{
    // Sized beforehand: each half writes only its own elements and nothing is moved, so no lock is
    // needed. Result i belongs to field i, and is nullopt if that field could not be laid out.
    std::vector<std::optional<FieldLayout>> layouts(fields.size());
    inTwoHalves(fields.size(), kFieldsForTwoThreads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            layouts[i] = arrangeField(fields[i].frame, fields[i].value, fields[i].chosen);
    });
    return layouts;
}

std::optional<FieldLayout> arrangeField(const FieldFrame& frame, const QString& value,
                                        const std::vector<QString>* chosenOptions)
{
    const WidgetEntry& entry = *frame.entry;
    const WidgetBox& box = frame.box;
    const std::optional<DefaultAppearance>& da = frame.da;
    pdf_obj* widget = entry.widget.get();
    const PDFFormField& info = entry.info;
    const PdfRgb color = da && da->color ? *da->color : PdfRgb::black();
    // Zero means that the size is chosen to fit; a field without a usable /DA is treated the same
    // way.
    const double daSize = da ? da->size : 0;
    const QString& fontName = frame.fontName;

    const bool list = info.type == FormFieldType::ListBox;
    QString shown = value;
    std::vector<QString> listLines;
    std::vector<bool> chosen;
    if (info.type == FormFieldType::ComboBox || list) {
        for (size_t i = 0; i < info.options.size(); ++i) {
            // Options hold the stored values and labels the words shown: with option "de" and
            // label "Germany", the value "de" is drawn as "Germany". An option without a label
            // shows its stored value, and a combo value that is not among the options is drawn as
            // it is.
            const QString label = i < entry.optionLabels.size() ? entry.optionLabels[i] : info.options[i];
            listLines.push_back(label);
            // A given selection replaces the comparison with the value, so several rows can be
            // marked, or none when it is empty.
            const bool picked = chosenOptions ? std::find(chosenOptions->begin(), chosenOptions->end(),
                                                          info.options[i]) != chosenOptions->end()
                                              : info.options[i] == value;
            chosen.push_back(picked);
            if (info.options[i] == value)
                shown = label;
        }
    }
    // The face is chosen for all the text of the field at once, because a layout holds a single
    // face and prepareFont rejects mixed ones.
    const QString allText = list ? listLines.empty() ? QString() : QStringList(listLines.begin(), listLines.end()).join('\n') : shown;
    auto face = fontForText(allText, fontName);
    if (!face)
        return std::nullopt;

    // The border plus one unit of air on each side.
    const double inset = box.borderWidth + 1;
    // The inner sides can be negative in a tiny box; the lower limit on automatic sizes keeps
    // those positive.
    const double innerWidth = box.width - 2 * inset;
    const double innerHeight = box.height - 2 * inset;
    double size = daSize;
    std::vector<Line> lines;
    QByteArray highlight;

    if (list) {
        if (size <= 0)
            size = kAutoMultiLineSize;
        const double step = lineHeight(*face, size);
        // The upper edge of the current row, moving down one line height per option. Rows below
        // the box are laid out as well, and cut off when drawn.
        double top = box.height - inset;
        for (size_t i = 0; i < listLines.size(); ++i) {
            Line line{shapeText(listLines[i], face), inset + 1, top - face->ascender() * size / face->unitsPerEm()};
            // One bar per chosen row, from the row's lower edge up and over the inner width. The
            // bars are collected apart from the lines so that layoutContent can paint them beneath
            // the text.
            if (chosen.at(i))
                highlight += "0.6 0.75 0.9 rg\n" + pdfNumber(inset) + ' ' + pdfNumber(top - step) + ' ' +
                            pdfNumber(innerWidth) + ' ' + pdfNumber(step) + " re f\n";
            lines.push_back(std::move(line));
            top -= step;
        }
    } else if (info.comb && info.maxLength > 0) {
        // Cells divide the full box width, not the inner one. With a width of 100 and maxLength 5
        // a cell is 20 wide, and the third character, 8 wide, starts at 40 + 6 = 46.
        const double cell = box.width / info.maxLength;
        // The automatic size is bounded by the inner height and by nine tenths of a cell,
        // whichever is smaller.
        if (size <= 0)
            size = std::max(kMinimumSize, std::min(innerHeight / (lineHeight(*face, 1)), cell * 0.9));
        int index = 0;
        // i counts UTF-16 units and index counts cells: a surrogate pair is two units but fills
        // one cell. Text beyond maxLength cells is not drawn.
        for (int i = 0; i < shown.size() && index < info.maxLength; ++index) {
            const int length = shown.at(i).isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
            Line line{shapeText(shown.mid(i, length), face), 0, centredBaseline(*face, size, box.height)};
            line.x = cell * index + (cell - line.shaped.advance(size)) / 2;
            lines.push_back(std::move(line));
            i += length;
        }
    } else if (info.multiLine) {
        if (size <= 0) {
            size = kAutoMultiLineSize;
            // Goes down in half steps until the lines fit the height. The text is wrapped again at
            // each size, since smaller letters also need fewer lines. At the minimum the loop
            // stops even if lines are left over.
            while (size > kMinimumSize &&
                   double(wrap(shown, face, size, innerWidth).size()) * lineHeight(*face, size) > innerHeight)
                size -= 0.5;
        }
        // The first baseline lies one ascender below the inner top edge; the following ones are a
        // line height apart.
        double baseline = box.height - inset - face->ascender() * size / face->unitsPerEm();
        for (const QString& text : wrap(shown, face, size, innerWidth)) {
            Line line{shapeText(text, face), 0, baseline};
            line.x = alignedX(info.alignment, line.shaped.advance(size), inset, box.width);
            lines.push_back(std::move(line));
            baseline -= lineHeight(*face, size);
        }
    } else {
        // A run of line breaks shows as one space.
        QString single;
        single.reserve(shown.size());
        // Line breaks become \n and a further one directly behind it is dropped: "a\r\n\r\nb"
        // gives "a\nb", then "a b". Using \n as the marker leaves runs of real spaces in the value
        // untouched.
        for (QChar c : shown) {
            const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
            if (!lineBreak)
                single += c;
            else if (!single.endsWith(QLatin1Char('\n')))
                single += QLatin1Char('\n');
        }
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Line line{shapeText(single, face), 0, 0};
        if (size <= 0) {
            // Starts from the size whose line height fills the inner height, then lowers it if the
            // text is too wide. With an inner height of 16, a line height of 1 per unit, an inner
            // width of 96 and an advance of 10 at size 1, the result is 9.6.
            size = innerHeight / lineHeight(*face, 1);
            // Empty text has no advance and must not be divided by; its size then comes from the
            // height alone.
            const double advance = line.shaped.advance(1);
            if (advance > 0)
                size = std::min(size, innerWidth / advance);
            size = std::max(kMinimumSize, size);
        } else {
            // A size taller than the field would show only a slice of each letter (forms made
            // by some generators ask for 11 pt in an 8 pt box): the line is then made small
            // enough for its letters to fit, centred as usual.
            if (size > box.height)
                size = box.height * kFittedEm;
        }
        // Position is set only now, because both coordinates depend on the final size.
        line.baseline = centredBaseline(*face, size, box.height);
        line.x = alignedX(info.alignment, line.shaped.advance(size), inset, box.width);
        lines.push_back(std::move(line));
    }

    FieldLayout layout;
    layout.widget = widget;
    layout.box = box;
    layout.face = face;
    layout.size = size;
    layout.color = color;
    layout.inset = inset;
    layout.highlight = highlight;
    layout.lines = std::move(lines);
    return layout;
}

std::vector<const ShapedText*> FieldLayout::texts() const
{
    // The pointers lead into this layout's lines and hold only while those stay unchanged. Lines
    // without glyphs are left out, so an empty result means that the field needs no font.
    std::vector<const ShapedText*> list;
    for (const Line& line : lines)
        if (!line.shaped.glyphs.empty())
            list.push_back(&line.shaped);
    return list;
}

namespace {

// The appearance stream's content; its text drawn with font (none: no text). Needs no document.
QByteArray layoutContent(const FieldLayout& layout, const PreparedFont* font)
{
    const WidgetBox& box = layout.box;
    const double inset = layout.inset;
    QByteArray content;
    content.reserve(256);
    appendFrame(content, box);
    // The /Tx marked content is how viewers recognise the part of a field's appearance that holds
    // its text. The q and Q inside it keep the clip and colours from reaching beyond.
    content += "/Tx BMC\nq\n";
    content += layout.highlight;
    // The clip is half an inset inside the box: 1 1 98 18 for a 100 by 20 box with an inset of 2.
    // It cuts lines that did not fit. The highlight is painted before it and is bounded by the
    // form's BBox alone.
    appendOperands(content, {inset / 2, inset / 2, box.width - inset, box.height - inset});
    content += "re W n\n";
    if (font) {
        TextStyle style;
        style.fontResource = kFontKey;
        style.size = layout.size;
        style.color = layout.color;
        for (const Line& line : layout.lines)
            if (!line.shaped.glyphs.empty())
                appendShapedTextOperators(content, line.shaped, *font, style, QPointF(line.x, line.baseline));
    }
    content += "Q\nEMC\n";
    return content;
}

// Writes the layouts' appearances, their contents made on two threads when there are many.
bool writeContents(fz_context* ctx, pdf_document* doc, const std::vector<const FieldLayout*>& layouts,
                   const PreparedFont* font, pdf_obj* fontRef)
{
    // Only the building of bytes is shared between threads. The streams are written afterwards in
    // one loop, because a MuPDF context must not be used from two threads at once.
    std::vector<QByteArray> contents(layouts.size());
    inTwoHalves(layouts.size(), kFieldsForTwoThreads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            contents[i] = layoutContent(*layouts[i], font);
    });
    bool ok = true;
    // The call stands before "&& ok" so that one failed field does not keep the others from being
    // written.
    for (size_t i = 0; i < layouts.size(); ++i)
        ok = writeStream(ctx, doc, layouts[i]->widget, layouts[i]->box, contents[i], fontRef) && ok;
    return ok;
}

}  // namespace

bool writeFieldAppearance(fz_context* ctx, pdf_document* doc, const WidgetEntry& entry, const QString& value,
                          const std::vector<QString>* chosen)
{
    std::vector<FieldLayout> layouts;
    // A single field takes the same path as many, as a list of one.
    auto layout = layoutField(ctx, doc, entry, value, chosen);
    if (!layout)
        return false;
    layouts.push_back(std::move(*layout));
    return writeLayouts(ctx, doc, layouts);
}

bool writeLayouts(fz_context* ctx, pdf_document* doc, const std::vector<FieldLayout>& layouts)
{
    // One embedded subset per face, shared by every field drawn in it.
    std::vector<std::shared_ptr<const FontFace>> faces;
    // Faces are compared by pointer, as in prepareFont. Fields without glyphs are passed over,
    // since an empty text list would make prepareFont fail.
    for (const FieldLayout& layout : layouts)
        if (!layout.texts().empty() && std::find(faces.begin(), faces.end(), layout.face) == faces.end())
            faces.push_back(layout.face);
    std::vector<const FieldLayout*> empty;
    for (const FieldLayout& layout : layouts)
        if (layout.texts().empty())
            empty.push_back(&layout);
    // Fields with nothing to draw still get a new appearance with their frame, which also replaces
    // text shown before.
    bool ok = writeContents(ctx, doc, empty, nullptr, nullptr);
    for (const auto& face : faces) {
        std::vector<const ShapedText*> texts;
        // Layouts without text need no test here, as they add nothing to the list.
        for (const FieldLayout& layout : layouts)
            if (layout.face == face)
                for (const ShapedText* text : layout.texts())
                    texts.push_back(text);
        std::optional<PreparedFont> font = prepareFont(texts);
        pdf_obj* fontRef = nullptr;
        // Stops at the first font that cannot be made; fields already written keep their new
        // appearance.
        if (!font || !attempt(ctx, [&] { fontRef = addPreparedFont(ctx, doc, *font); }) || !fontRef)
            return false;
        std::vector<const FieldLayout*> drawn;
        for (const FieldLayout& layout : layouts)
            if (layout.face == face && !layout.texts().empty())
                drawn.push_back(&layout);
        ok = writeContents(ctx, doc, drawn, &*font, fontRef) && ok;
        // Each form's resources hold the font by now, so the reference from addPreparedFont can
        // go.
        pdf_drop_obj(ctx, fontRef);
    }
    return ok;
}

// Sees to it that a checkbox or radio button has streams for onState and for Off. States that
// already have one are kept, and only the missing ones are drawn. An empty onState gives false, as
// there is no name to store the mark under.
bool writeButtonStates(fz_context* ctx, pdf_document* doc, const WidgetEntry& entry, const QString& onState)
{
    pdf_obj* widget = entry.widget.get();
    WidgetBox box;
    if (!ctx || !doc || !widget || !readBox(ctx, widget, box) || onState.isEmpty())
        return false;
    const QByteArray on = onState.toUtf8();
    bool onIsStream = false;
    bool offIsStream = false;
    attempt(ctx, [&] {
        pdf_obj* n = pdf_dict_getl(ctx, widget, PDF_NAME(AP), PDF_NAME(N), nullptr);
        onIsStream = pdf_is_stream(ctx, pdf_dict_gets(ctx, n, on.constData()));
        offIsStream = pdf_is_stream(ctx, pdf_dict_get(ctx, n, PDF_NAME(Off)));
    });
    if (onIsStream && offIsStream)
        return true;

    const auto da = parseDefaultAppearance(entry.da);
    const PdfRgb color = da && da->color ? *da->color : PdfRgb::black();
    const double w = box.width;
    const double h = box.height;
    // The mark is sized by the shorter side and centred, so it keeps its shape in an oblong box.
    const double side = std::min(w, h);
    QByteArray mark = "q\n" + rgb(color, "rg") + rgb(color, "RG");
    if (entry.info.type == FormFieldType::RadioButton) {
        // A dot: a circle of four Bézier arcs.
        const double r = side / 4, cx = w / 2, cy = h / 2, k = r * 0.5523;
        // Goes anticlockwise from the rightmost point. Control points 0.5523 of the radius away
        // make a Bézier arc nearly a quarter circle: a side of 20 gives a radius of 5 and a
        // distance of 2.76.
        mark += pdfNumber(cx + r) + ' ' + pdfNumber(cy) + " m\n";
        mark += pdfNumber(cx + r) + ' ' + pdfNumber(cy + k) + ' ' + pdfNumber(cx + k) + ' ' + pdfNumber(cy + r) + ' ' +
                pdfNumber(cx) + ' ' + pdfNumber(cy + r) + " c\n";
        mark += pdfNumber(cx - k) + ' ' + pdfNumber(cy + r) + ' ' + pdfNumber(cx - r) + ' ' + pdfNumber(cy + k) + ' ' +
                pdfNumber(cx - r) + ' ' + pdfNumber(cy) + " c\n";
        mark += pdfNumber(cx - r) + ' ' + pdfNumber(cy - k) + ' ' + pdfNumber(cx - k) + ' ' + pdfNumber(cy - r) + ' ' +
                pdfNumber(cx) + ' ' + pdfNumber(cy - r) + " c\n";
        mark += pdfNumber(cx + k) + ' ' + pdfNumber(cy - r) + ' ' + pdfNumber(cx + r) + ' ' + pdfNumber(cy - k) + ' ' +
                pdfNumber(cx + r) + ' ' + pdfNumber(cy) + " c\nf\n";
    } else {
        // A tick, stroked with round ends.
        const double x0 = (w - side) / 2, y0 = (h - side) / 2;
        // Line width and corners scale with the square. For a side of 20 at the origin the line is
        // 2 wide and runs from (4.4, 10.4) down to (8.4, 5.6) and up to (16, 15.2).
        mark += pdfNumber(side / 10) + " w 1 J 1 j\n";
        mark += pdfNumber(x0 + side * 0.22) + ' ' + pdfNumber(y0 + side * 0.52) + " m " + pdfNumber(x0 + side * 0.42) +
                ' ' + pdfNumber(y0 + side * 0.28) + " l " + pdfNumber(x0 + side * 0.8) + ' ' +
                pdfNumber(y0 + side * 0.76) + " l S\n";
    }
    mark += "Q\n";
    // Off is the bare frame and the on state is the same frame with the mark on top, so switching
    // changes nothing but the mark.
    const QByteArray offContent = frame(box);
    const QByteArray onContent = offContent + mark;

    pdf_obj* ap = nullptr;
    pdf_obj* n = nullptr;
    pdf_obj* onForm = nullptr;
    pdf_obj* offForm = nullptr;
    fz_buffer* onBuffer = nullptr;
    fz_buffer* offBuffer = nullptr;
    bool ok = true;
    fz_var(ap);
    fz_var(n);
    fz_var(onForm);
    fz_var(offForm);
    fz_var(onBuffer);
    fz_var(offBuffer);
    fz_try(ctx)
    {
        const fz_rect bbox = fz_make_rect(0, 0, float(w), float(h));
        const fz_matrix matrix = rotationMatrix(box);
        pdf_obj* oldAp = pdf_dict_get(ctx, widget, PDF_NAME(AP));
        // Works on copies, so the dictionaries the widget had before stay as they were and entries
        // not touched here carry over.
        ap = pdf_is_dict(ctx, oldAp) ? pdf_copy_dict(ctx, oldAp) : pdf_new_dict(ctx, doc, 1);
        pdf_obj* oldN = pdf_dict_get(ctx, ap, PDF_NAME(N));
        // A stream also counts as a dictionary in MuPDF, hence the second test: a stream as /N is
        // one appearance and not a table of states, so a new table takes its place.
        n = pdf_is_dict(ctx, oldN) && !pdf_is_stream(ctx, oldN) ? pdf_copy_dict(ctx, oldN) : pdf_new_dict(ctx, doc, 2);
        if (!onIsStream) {
            onBuffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(onContent.constData()),
                                                      size_t(onContent.size()));
            // No resources are passed because the content uses only paths and device colours.
            onForm = pdf_new_xobject(ctx, doc, bbox, matrix, nullptr, onBuffer);
            pdf_dict_puts(ctx, n, on.constData(), onForm);
        }
        if (!offIsStream) {
            offBuffer = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(offContent.constData()), size_t(offContent.size()));
            offForm = pdf_new_xobject(ctx, doc, bbox, matrix, nullptr, offBuffer);
            pdf_dict_put(ctx, n, PDF_NAME(Off), offForm);
        }
        pdf_dict_put(ctx, ap, PDF_NAME(N), n);
        // A down appearance without these states would show nothing while pressed.
        pdf_dict_del(ctx, ap, PDF_NAME(D));
        // The widget is changed as the last step; an error before this leaves its old appearance
        // in place.
        pdf_dict_put(ctx, widget, PDF_NAME(AP), ap);
    }
    fz_always(ctx)
    {
        // The forms and dictionaries hold what they need, so the local references go in both
        // outcomes, including the null ones of states that were skipped.
        fz_drop_buffer(ctx, onBuffer);
        fz_drop_buffer(ctx, offBuffer);
        pdf_drop_obj(ctx, onForm);
        pdf_drop_obj(ctx, offForm);
        pdf_drop_obj(ctx, n);
        pdf_drop_obj(ctx, ap);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

}  // namespace quor::detail
