// Building PDF pages: text lines in an embedded font (visible, or invisible for a searchable
// text layer), vector shapes and images, on new pages of a new document or on top of an
// existing page; an outline and a title for new documents.
//
// Text is shaped with HarfBuzz in the font fontconfig gives for the name ("PingFangSC-Regular"
// is Noto Sans CJK SC here) and embedded as a subset with a ToUnicode map, so that it draws,
// copies and searches the same in every viewer. A line's drawn advance is exactly
// textAdvance(text, fontName, size) (or its stretched width).
// Coordinates: page space (PDF user space: origin bottom left, y up, points).
// Ownership: plain values; a PDFBuilder owns what was added to it.
// Threading: a PDFBuilder may be used on any one thread at a time; appendDrawing on the thread
// of the page's document.
// Errors: nothing throws; failures give nullopt, nullptr or false.
#pragma once

#include "engine/text_metrics.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace quor {

class PDFDocument;
class PDFPage;

// One line of text: no wrapping, line breaks are dropped.
struct TextLine {
    QString text;
    QPointF origin;  // start of the baseline
    double size = 12;
    QString fontName = QString::fromLatin1(kWrittenFontName);
    QColor color = Qt::black;
    bool invisible = false;        // drawn in render mode 3: found and copied, never seen
    std::optional<double> width;   // stretch (or squeeze) the line horizontally to this advance
};

// A filled and/or stroked shape. A colour that is invalid or fully transparent is not drawn;
// partly transparent colours draw with that opacity.
struct PathShape {
    QPainterPath path;
    QColor fill;
    QColor stroke;
    double lineWidth = 1;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    std::vector<double> dashes;  // on/off lengths in points; empty = solid
};

// An image drawn into a rectangle. JPEG bytes are embedded as they are; otherwise the QImage
// is embedded losslessly (with its alpha channel as a soft mask).
struct PlacedImage {
    QImage image;
    QByteArray jpeg;  // when not empty, used instead of image
    QRectF rect;
};

using DrawingItem = std::variant<TextLine, PathShape, PlacedImage>;

// What is drawn on a page, in painting order (later items on top).
struct PageDrawing {
    std::vector<DrawingItem> items;

    void add(TextLine line) { items.emplace_back(std::move(line)); }
    void add(PathShape shape) { items.emplace_back(std::move(shape)); }
    void add(PlacedImage image) { items.emplace_back(std::move(image)); }
};

// An outline entry pointing at the top of a page (or at top, when given, in page space).
struct OutlineEntry {
    QString title;
    int pageIndex = 0;
    std::optional<double> top;
    std::vector<OutlineEntry> children;
};

class PDFBuilder {
public:
    // Adds a page with the media box (0, 0, width, height) and returns its index.
    int addPage(const QSizeF& size);
    int pageCount() const { return int(pages_.size()); }
    // The drawing of page index (which must exist).
    PageDrawing& page(int index) { return pages_.at(size_t(index)).drawing; }

    void setTitle(const QString& title) { title_ = title; }
    void setOutline(std::vector<OutlineEntry> entries) { outline_ = std::move(entries); }

    // The document as PDF bytes: compressed, no dates, a fixed identifier derived from the
    // content, so the same input always gives the same bytes. nullopt when writing fails.
    std::optional<QByteArray> data() const;
    // The document opened by the engine; nullptr on failure.
    std::shared_ptr<PDFDocument> document() const;

private:
    struct Page {
        QSizeF size;
        PageDrawing drawing;
    };
    std::vector<Page> pages_;
    QString title_;
    std::vector<OutlineEntry> outline_;
};

// Draws drawing on top of the page's existing content (the page keeps its content, resources
// and annotations); works on pages of a document and on detached pages alike. False when
// writing fails.
bool appendDrawing(PDFPage& page, const PageDrawing& drawing);

}  // namespace quor
