// PDFSelection: a run of text on one or more pages, as a list of pieces, one per text line
// and page. A value type; it keeps its pages alive.
// Coordinates: page space (y up).
#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace quor {

class PDFPage;

class PDFSelection {
public:
    struct Line {
        std::shared_ptr<PDFPage> page;
        QString text;               // the line's selected characters
        std::vector<QRectF> boxes;  // one rectangle per selected character run on the line
        int start = 0;              // UTF-16 offset into page->string()
        int length = 0;
        bool operator==(const Line& other) const;
    };

    PDFSelection() = default;
    explicit PDFSelection(std::vector<Line> lines) : lines_(std::move(lines)) {}

    bool isEmpty() const { return lines_.empty(); }
    const std::vector<Line>& lines() const { return lines_; }

    // One selection per line, in order.
    std::vector<PDFSelection> selectionsByLine() const;
    // The union of the selection's boxes on the page; a null rectangle when not on it.
    QRectF boundsForPage(const PDFPage& page) const;
    // The pages touched, in order, each once.
    std::vector<std::shared_ptr<PDFPage>> pages() const;
    // The text, lines joined with a line feed.
    QString string() const;

    bool operator==(const PDFSelection& other) const { return lines_ == other.lines_; }

private:
    std::vector<Line> lines_;
};

}  // namespace quor
