/*
 * Answers queries on a selection by walking its lines in stored order and building a new result on
 * each call. Pages are compared by pointer, so a copy of a page counts as a different page. A
 * selection without lines gives empty results.
 */
#include "engine/pdf_selection.h"

#include "engine/pdf_page.h"

#include <algorithm>

namespace quor {

bool PDFSelection::Line::operator==(const Line& other) const
{
    return page == other.page && text == other.text && boxes == other.boxes && start == other.start
        && length == other.length;
}

std::vector<PDFSelection> PDFSelection::selectionsByLine() const
{
    std::vector<PDFSelection> result;
    result.reserve(lines_.size());
    for (const Line& line : lines_)
        result.emplace_back(std::vector<Line>{line});
    return result;
}

QRectF PDFSelection::boundsForPage(const PDFPage& page) const
{
    QRectF bounds;
    for (const Line& line : lines_) {
        if (line.page.get() != &page)
            continue;
        // The first box replaces the null start value; later ones widen it.
        for (const QRectF& box : line.boxes)
            bounds = bounds.isNull() ? box : bounds.united(box);
    }
    return bounds;
}

std::vector<std::shared_ptr<PDFPage>> PDFSelection::pages() const
{
    std::vector<std::shared_ptr<PDFPage>> result;
    for (const Line& line : lines_) {
        // A linear search keeps the pages in order of first appearance.
        if (std::find(result.begin(), result.end(), line.page) == result.end())
            result.push_back(line.page);
    }
    return result;
}

QString PDFSelection::string() const
{
    QStringList texts;
    for (const Line& line : lines_)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

}  // namespace quor
