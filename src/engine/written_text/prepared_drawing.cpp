/*
 * Turns page drawings into content streams in two passes over the same items. The first shapes
 * text, converts images, collects opacities and builds one font subset per face across all the
 * drawings given. The caller then chooses resource names, in vectors parallel to the prepared
 * fonts, images and opacities, and the second pass writes the operators. The passes are tied
 * together only by position: text lines and images are matched by counting them in item order, so
 * both must see the same drawing, unchanged, and count every item, even one that paints nothing.
 */
#include "engine/written_text/prepared_drawing.h"

#include "engine/detail/pdf_rgb_qcolor.h"

#include "engine/written_text/pdf_number.h"
#include "engine/written_text/shaped_text_operators.h"

#include <algorithm>
#include <map>

namespace quor::detail {

namespace {

bool drawn(const QColor& color)
{
    return color.isValid() && color.alpha() > 0;
}

Opacity opacityOf(const PathShape& shape)
{
    // A paint that is not drawn keeps opacity 1, so its colour cannot create an extra graphics
    // state: a fill at 0.5 with no stroke gives (0.5, 1).
    Opacity o;
    if (drawn(shape.fill))
        o.fill = shape.fill.alphaF();
    if (drawn(shape.stroke))
        o.stroke = shape.stroke.alphaF();
    return o;
}

Opacity opacityOf(const TextLine& line)
{
    // Invisible text keeps (1, 1), which is never listed and so writes no gs operator.
    Opacity o;
    if (!line.invisible)
        o.fill = line.color.alphaF();
    return o;
}

// Keeps the list distinct by exact comparison of the doubles. drawingContent looks pairs up the
// same way, so both passes must get them from opacityOf.
void addOpacity(std::vector<Opacity>& list, Opacity o)
{
    if (o == Opacity{})
        return;
    if (std::find(list.begin(), list.end(), o) == list.end())
        list.push_back(o);
}

// JPEG bytes win over the decoded image and leave width and height at 0. A null image without JPEG
// bytes gives an entirely empty result, which still takes its place in the images list.
PreparedImage prepareImage(const PlacedImage& placed)
{
    PreparedImage out;
    if (!placed.jpeg.isEmpty()) {
        out.jpeg = placed.jpeg;
        return out;
    }
    if (placed.image.isNull())
        return out;
    QImage rgb = placed.image.convertToFormat(QImage::Format_RGB888);
    out.width = rgb.width();
    out.height = rgb.height();
    out.pixels.reserve(qsizetype(out.width) * out.height * 3);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: a row 3
    // pixels wide has 9 bytes of samples but occupies 12.
    for (int y = 0; y < out.height; ++y)
        out.pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(out.width) * 3);
    if (placed.image.hasAlphaChannel()) {
        // Taken from the placed image, since the RGB888 copy has no alpha left.
        QImage alpha = placed.image.convertToFormat(QImage::Format_Alpha8);
        out.alpha.reserve(qsizetype(out.width) * out.height);
        bool opaque = true;
        for (int y = 0; y < out.height; ++y) {
            const uchar* row = alpha.constScanLine(y);
            out.alpha.append(reinterpret_cast<const char*>(row), out.width);
            opaque = opaque && std::all_of(row, row + out.width, [](uchar a) { return a == 255; });
        }
        // An alpha channel that is 255 throughout adds nothing, so the image is treated as opaque.
        if (opaque)
            out.alpha.clear();
    }
    return out;
}

QByteArray colorOperands(const QColor& color)
{
    return pdfColorComponent(color.red()) + ' ' + pdfColorComponent(color.green()) + ' ' +
           pdfColorComponent(color.blue());
}

QByteArray pathOperators(const QPainterPath& path)
{
    QByteArray out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + " m\n";
            break;
        case QPainterPath::LineToElement:
            out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + " l\n";
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: this one is the first control point, and
            // the next two hold the second control point and the end point. All three are used
            // here, and the index then skips the two data elements.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                out += pdfNumber(e.x) + ' ' + pdfNumber(e.y) + ' ' + pdfNumber(c2.x) + ' ' + pdfNumber(c2.y) + ' ' +
                       pdfNumber(end.x) + ' ' + pdfNumber(end.y) + " c\n";
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return out;
}

// Gives the operand of the PDF J operator: 0 butt, 1 round, 2 projecting square. Styles not listed
// become round.
int capStyle(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::FlatCap:
        return 0;
    case Qt::SquareCap:
        return 2;
    default:
        return 1;
    }
}

// Gives the operand of the PDF j operator: 0 miter, 1 round, 2 bevel. Both Qt miter variants map
// to 0.
int joinStyle(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        return 0;
    case Qt::BevelJoin:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

std::optional<PreparedDrawing> prepareDrawing(const PageDrawing& drawing)
{
    std::optional<std::vector<PreparedDrawing>> prepared = prepareDrawings({&drawing});
    if (!prepared)
        return std::nullopt;
    // The result has one entry per drawing passed in, so front() exists.
    return std::move(prepared->front());
}

std::optional<std::vector<PreparedDrawing>> prepareDrawings(const std::vector<const PageDrawing*>& drawings)
{
    // Sized once and not resized afterwards. The pointers to shaped lines taken further down stay
    // valid because all lines have been added by then.
    std::vector<PreparedDrawing> out(drawings.size());
    // Where each face is used: (drawing, line) in order of use.
    std::map<const FontFace*, std::vector<std::pair<size_t, int>>> usesOfFace;
    for (size_t d = 0; d < drawings.size(); ++d) {
        PreparedDrawing& page = out[d];
        for (const DrawingItem& item : drawings[d]->items) {
            if (const auto* line = std::get_if<TextLine>(&item)) {
                // Added even when shaping finds no face or no glyphs, so that the line's index
                // still matches its place among the text items.
                page.lines.push_back(shapeText(line->text, line->fontName));
                addOpacity(page.opacities, opacityOf(*line));
                const ShapedText& shaped = page.lines.back();
                if (shaped.face && !shaped.glyphs.empty())
                    usesOfFace[shaped.face.get()].emplace_back(d, int(page.lines.size()) - 1);
            } else if (const auto* shape = std::get_if<PathShape>(&item)) {
                addOpacity(page.opacities, opacityOf(*shape));
            } else if (const auto* image = std::get_if<PlacedImage>(&item)) {
                page.images.push_back(prepareImage(*image));
            }
        }
        // Lines without glyphs keep -1, which makes drawingContent skip them.
        page.fontOfLine.assign(page.lines.size(), -1);
    }
    // One embedded subset per face, made in order of first use so that output is reproducible;
    // each page lists the fonts it uses in the order it first uses them.
    std::vector<std::pair<std::pair<size_t, int>, const FontFace*>> faces;
    for (const auto& [face, uses] : usesOfFace)
        faces.emplace_back(uses.front(), face);
    // The map is ordered by face address, which can differ between runs. Sorting by first use
    // removes that dependence; no two faces share a first use, since a line has one face, so the
    // address never decides.
    std::sort(faces.begin(), faces.end());
    std::map<std::pair<size_t, int>, std::shared_ptr<const PreparedFont>> fontOfUse;
    for (const auto& [first, face] : faces) {
        std::vector<const ShapedText*> texts;
        for (const auto& [d, line] : usesOfFace[face])
            texts.push_back(&out[d].lines[size_t(line)]);
        std::optional<PreparedFont> font = prepareFont(texts);
        // One face that cannot be prepared fails the whole set, not just the pages that use it.
        if (!font)
            return std::nullopt;
        auto shared = std::make_shared<const PreparedFont>(std::move(*font));
        for (const auto& use : usesOfFace[face])
            fontOfUse[use] = shared;
    }
    // The keys sort by drawing, then line, so each page meets its fonts in order of first use.
    // Lines using faces A, B, A give two fonts and the indices 0, 1, 0. Fonts are compared by
    // pointer, which works because all uses of a face share one object.
    for (const auto& [use, font] : fontOfUse) {
        PreparedDrawing& page = out[use.first];
        auto listed = std::find(page.fonts.begin(), page.fonts.end(), font);
        if (listed == page.fonts.end())
            listed = page.fonts.insert(page.fonts.end(), font);
        page.fontOfLine[size_t(use.second)] = int(listed - page.fonts.begin());
    }
    return out;
}

QByteArray drawingContent(const PageDrawing& drawing, const PreparedDrawing& prepared, const ResourceNames& names)
{
    QByteArray out;
    size_t lineIndex = 0;
    size_t imageIndex = 0;
    // A pair that is not listed is the default (1, 1) and writes nothing. Each call sits between q
    // and Q, so the setting ends with its item.
    auto setOpacity = [&](Opacity o) {
        auto found = std::find(prepared.opacities.begin(), prepared.opacities.end(), o);
        if (found != prepared.opacities.end())
            out += '/' + names.opacities[size_t(found - prepared.opacities.begin())] + " gs\n";
    };
    for (const DrawingItem& item : drawing.items) {
        if (const auto* line = std::get_if<TextLine>(&item)) {
            const ShapedText& shaped = prepared.lines[lineIndex];
            int font = prepared.fontOfLine[lineIndex];
            // Advanced before the skip below; otherwise a line without glyphs would shift every
            // later line onto the wrong shaped text.
            ++lineIndex;
            if (font < 0)
                continue;
            TextStyle style;
            style.fontResource = names.fonts[size_t(font)];
            style.size = line->size;
            style.color = pdfRgbOf(line->color);
            style.invisible = line->invisible;
            // The width at normal scaling. If it is 120 and the line asks for 90, the scale
            // becomes 75 percent; a zero advance is left alone to avoid dividing by it.
            double natural = shaped.advance(line->size);
            if (line->width && natural > 0)
                style.horizontalScale = *line->width / natural * 100.0;
            out += "q\n";
            setOpacity(opacityOf(*line));
            out += shapedTextOperators(shaped, *prepared.fonts[size_t(font)], style, line->origin);
            out += "Q\n";
        } else if (const auto* shape = std::get_if<PathShape>(&item)) {
            bool fill = drawn(shape->fill);
            // PDF paints a stroke of width 0 as the thinnest line the device can show, so such a
            // stroke is left out here.
            bool stroke = drawn(shape->stroke) && shape->lineWidth > 0;
            if ((!fill && !stroke) || shape->path.isEmpty())
                continue;
            out += "q\n";
            setOpacity(opacityOf(*shape));
            if (fill)
                out += colorOperands(shape->fill) + " rg\n";
            if (stroke) {
                out += colorOperands(shape->stroke) + " RG\n" + pdfNumber(shape->lineWidth) + " w\n" +
                       QByteArray::number(capStyle(shape->cap)) + " J\n" +
                       QByteArray::number(joinStyle(shape->join)) + " j\n";
                // Dashes of 3 and 2 are written "[3 2] 0 d". Without any, the solid line in force
                // at the start of the stream applies, since Q undoes the pattern of an earlier
                // shape.
                if (!shape->dashes.empty()) {
                    out += '[';
                    for (size_t i = 0; i < shape->dashes.size(); ++i)
                        out += (i ? " " : "") + pdfNumber(shape->dashes[i]);
                    out += "] 0 d\n";
                }
            }
            // Colours, width and dashes are all set before this point because PDF does not allow
            // those operators between building a path and painting it.
            out += pathOperators(shape->path);
            bool evenOdd = shape->path.fillRule() == Qt::OddEvenFill;
            if (fill && stroke)
                out += evenOdd ? "B*\n" : "B\n";
            else if (fill)
                out += evenOdd ? "f*\n" : "f\n";
            else
                out += "S\n";
            out += "Q\n";
        } else if (const auto* image = std::get_if<PlacedImage>(&item)) {
            // Counted before the skip, for the same reason as the lines. An empty name means the
            // image has no resource to paint.
            size_t index = imageIndex++;
            if (names.images[index].isEmpty() || image->rect.isEmpty())
                continue;
            const QRectF r = image->rect.normalized();
            // An image fills the unit square, so the matrix scales that square to the rectangle
            // and moves it there: 200 by 100 at (10, 20) gives "200 0 0 100 10 20 cm". With y
            // pointing up, r.y() is the bottom edge.
            out += "q\n" + pdfNumber(r.width()) + " 0 0 " + pdfNumber(r.height()) + ' ' + pdfNumber(r.x()) + ' ' +
                   pdfNumber(r.y()) + " cm\n/" + names.images[index] + " Do\nQ\n";
        }
    }
    return out;
}

}  // namespace quor::detail
