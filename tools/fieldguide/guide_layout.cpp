/*
 * Turns a parsed guide into pages by walking each page's blocks in order and letting a shared
 * column position sink as they are placed. layoutGuide calls layoutPage per page, which adds the
 * header and drawing panel first, then feeds the blocks to a ColumnWriter and returns the page's
 * outline entry. Eyebrows, headings, subheadings and quotes take one line each, while subtitles,
 * text, list items and notes wrap to the column width. Table rows are gathered and drawn together
 * once their run ends. Text that sinks below the column, or an unknown figure name, throws and
 * abandons the whole document.
 */
#include "guide_layout.h"

#include "drawing_helpers.h"
#include "guide_style.h"
#include "illustrations.h"
#include "text_flow.h"

#include <stdexcept>

namespace fieldguide {

using namespace style;

namespace {

constexpr double kBodySize = 11.5;
constexpr double kBodyLeading = 21;

// Lays out one page's column from the top down; y is the top of the next line's box.
class ColumnWriter {
public:
    ColumnWriter(quor::PageDrawing& page, const QString& pageName) : page_(page), name_(pageName) {}

    double y() const { return y_; }
    void skip(double points) { y_ -= points; }

    // A line of text whose box (of the given height) starts at the current position.
    void line(const QString& text, double x, double size, double leading, const QColor& color, const QString& font)
    {
        // Puts the text near the middle of its box: half the leading down, then 0.36 of the size
        // further to reach the baseline. Body text at y 526 gets 526 - 10.5 - 4.14 = 511.36, and
        // the next box starts at 505.
        const double baseline = y_ - leading * 0.5 - size * 0.36;
        page_.add(label(plainText(text), QPointF(x, baseline), size, color, font));
        y_ -= leading;
        check();
    }

    void paragraph(const QString& text, double x, double width, double size, double leading, const QColor& color,
                   const QString& font)
    {
        // Wrapping sees the text with its braces still in, since they mark what must stay on one
        // line; line() applies plainText to each piece afterwards.
        for (const QString& l : wrapText(text, font, size, width))
            line(l, x, size, leading, color, font);
    }

    // Called after something is placed, not by skip(), so the spacing after a page's last block
    // may pass the lower edge without an error.
    void check() const
    {
        if (y_ < kColumn.top())
            throw std::runtime_error("text runs off the page: " + name_.toStdString());
    }

private:
    quor::PageDrawing& page_;
    QString name_;
    // With y pointing up, QRectF's bottom() is the column's upper edge (56 + 470 = 526) and top()
    // its lower edge (56).
    double y_ = kColumn.bottom();
};

// Draws the gathered rows with the first as the header, then moves the column past them. Needs at
// least one row, which flushTable ensures.
void writeTable(quor::PageDrawing& page, ColumnWriter& column, const std::vector<QStringList>& rows)
{
    // Shares of the column width, adding up to 1 so that the last cell ends at the right edge.
    const double widths[] = {0.16, 0.18, 0.14, 0.18, 0.34};
    const double rowHeight = 26;
    const int columns = 5;
    const double top = column.y();
    const double bottom = top - rowHeight * double(rows.size());
    page.add(filled(QPainterPath([&] {
                        QPainterPath p;
                        p.addRect(QRectF(kColumn.left(), top - rowHeight, kColumn.width(), rowHeight));
                        return p;
                    }()),
                    kPale));
    // One rule more than there are rows, to close the table below; rule 1, under the header, is
    // the stronger teal one.
    for (size_t r = 0; r <= rows.size(); ++r) {
        QPainterPath rule;
        rule.moveTo(kColumn.left(), top - rowHeight * double(r));
        rule.lineTo(kColumn.right(), top - rowHeight * double(r));
        page.add(stroked(rule, r == 1 ? kTeal : kRule, r == 1 ? 1 : 0.8));
    }
    double x = kColumn.left();
    for (int c = 0; c < columns; ++c) {
        const double w = kColumn.width() * widths[c];
        if (c > 0) {
            QPainterPath rule;
            rule.moveTo(x, top);
            rule.lineTo(x, bottom);
            page.add(stroked(rule, kRule, 0.8));
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            // A short row leaves its remaining columns blank, and cells after the fifth are not
            // drawn.
            const QString cell = c < rows[r].size() ? rows[r][c].trimmed() : QString();
            if (cell.isEmpty())
                continue;
            const double baseline = top - rowHeight * double(r) - rowHeight * 0.5 - 10 * 0.36;
            page.add(label(cell, QPointF(x + 7, baseline), r == 0 ? 10 : 10, r == 0 ? kDeep : kInk,
                           r == 0 ? boldFont() : bodyFont()));
        }
        x += w;
    }
    column.skip(rowHeight * double(rows.size()));
    column.check();
}

void writeNote(quor::PageDrawing& page, ColumnWriter& column, const QString& text)
{
    const double padding = 11;
    const double size = 11;
    const double leading = 19;
    // The width leaves out both paddings and the 6 points that set the text clear of the bar: 392
    // - 22 - 6 = 364.
    const QStringList lines = wrapText(text, bodyFont(), size, kColumn.width() - 2 * padding - 6);
    // The box has to go in before its text, so the height comes from the wrapped line count: three
    // lines give 3 * 19 + 22 = 79.
    const double height = leading * double(lines.size()) + 2 * padding;
    const double top = column.y();
    QPainterPath box;
    box.addRoundedRect(QRectF(kColumn.left(), top - height, kColumn.width(), height), 8, 8);
    page.add(filled(box, kPale));
    QPainterPath bar;
    bar.addRoundedRect(QRectF(kColumn.left(), top - height, 4, height), 2, 2);
    page.add(filled(bar, kTeal));
    column.skip(padding);
    for (const QString& l : lines)
        column.line(l, kColumn.left() + padding + 6, size, leading, kDeep, bodyFont());
    column.skip(padding);
    column.check();
}

void writeHeader(quor::PageDrawing& page, const QString& title, int index, int count)
{
    const double y = kPageHeight - 34;
    page.add(label(title, QPointF(kColumn.left(), y), 9, kMuted, bodyFont()));
    // The cover counts as a page although it has no header, so the page after it reads "2 / n".
    page.add(label(QStringLiteral("%1 / %2").arg(index + 1).arg(count), QPointF(kPanel.right(), y), 9, kMuted,
                   bodyFont(), 1));
    QPainterPath rule;
    rule.moveTo(kColumn.left(), y - 9);
    rule.lineTo(kPanel.right(), y - 9);
    page.add(stroked(rule, kRule, 0.8));
}

void writePanel(quor::PageDrawing& page, const GuidePage& source)
{
    // Without a figure there is no panel, and a caption given on its own is not drawn either.
    if (source.figure.isEmpty())
        return;
    QPainterPath panel;
    panel.addRoundedRect(kPanel, 16, 16);
    page.add(filled(panel, kPale));
    // Leaves 34 points below the figure, where the caption goes, and 10 on the other three sides.
    const QRectF figure(kPanel.left() + 10, kPanel.top() + 34, kPanel.width() - 20, kPanel.height() - 44);
    if (!drawFigure(page, source.figure, figure))
        throw std::runtime_error("unknown figure: " + source.figure.toStdString());
    if (!source.caption.isEmpty())
        page.add(label(source.caption, QPointF(kPanel.center().x(), kPanel.top() + 14), 9, kMuted, bodyFont(), 0.5));
}

quor::OutlineEntry layoutPage(quor::PDFBuilder& builder, const Guide& guide, int index)
{
    const GuidePage& source = guide.pages[size_t(index)];
    const int pageIndex = builder.addPage(QSizeF(kPageWidth, kPageHeight));
    quor::PageDrawing& page = builder.page(pageIndex);
    quor::OutlineEntry entry{source.heading(), pageIndex, {}, {}};

    if (!source.cover)
        writeHeader(page, guide.title, index, int(guide.pages.size()));
    writePanel(page, source);

    ColumnWriter column(page, source.heading());
    if (source.cover)
        column.skip(12);
    std::vector<QStringList> table;
    // Draws the pending rows, if there are any, and empties the list so that the next table starts
    // afresh.
    auto flushTable = [&] {
        if (!table.empty()) {
            writeTable(page, column, table);
            column.skip(14);
            table.clear();
        }
    };
    for (const Block& block : source.blocks) {
        // Must come before the block is placed, because the table takes its space from the current
        // column position.
        if (block.kind != BlockKind::Table)
            flushTable();
        switch (block.kind) {
        case BlockKind::Eyebrow:
            column.line(block.text, kColumn.left(), 11, 20, kTeal, boldFont());
            column.skip(4);
            break;
        case BlockKind::Heading:
            if (source.cover) {
                column.line(block.text, kColumn.left(), 40, 58, kDeep, titleFont());
            } else {
                column.line(block.text, kColumn.left(), 26, 40, kDeep, titleFont());
                column.skip(10);
            }
            break;
        case BlockKind::Subtitle: {
            column.paragraph(block.text, kColumn.left(), kColumn.width(), 14, 24, kMuted, bodyFont());
            column.skip(14);
            QPainterPath rule;
            rule.moveTo(kColumn.left(), column.y());
            rule.lineTo(kColumn.left() + 48, column.y());
            page.add(stroked(rule, kCoral, 3));
            column.skip(22);
            break;
        }
        case BlockKind::Subheading: {
            column.skip(8);
            // Recorded before the line is set, while y is still the top of the subheading; the
            // extra 6 points put the target slightly above it.
            entry.children.push_back(quor::OutlineEntry{plainText(block.text), pageIndex, column.y() + 6, {}});
            QPainterPath bar;
            bar.addRoundedRect(QRectF(kColumn.left(), column.y() - 20, 3.5, 15), 1.5, 1.5);
            page.add(filled(bar, kCoral));
            column.line(block.text, kColumn.left() + 11, 13.5, 26, kTeal, boldFont());
            column.skip(2);
            break;
        }
        case BlockKind::Text:
            column.paragraph(block.text, kColumn.left(), kColumn.width(), kBodySize, kBodyLeading, kInk, bodyFont());
            column.skip(9);
            break;
        case BlockKind::Quote: {
            column.skip(4);
            const double top = column.y();
            column.line(block.text, kColumn.left() + 18, 16, 30, kCoral, titleFont());
            QPainterPath mark;
            // The line has moved y down by 30, so the mark is 22 high and stops 4 points short of
            // the line box at either end.
            mark.addRoundedRect(QRectF(kColumn.left(), column.y() + 4, 3, top - column.y() - 8), 1.5, 1.5);
            page.add(filled(mark, kSun));
            column.skip(10);
            break;
        }
        case BlockKind::List: {
            const double top = column.y();
            // Placed from the top read before the paragraph moves y, so the dot stays beside the
            // first line when the item wraps.
            page.add(filled(circle(QPointF(kColumn.left() + 4, top - kBodyLeading * 0.5 + 0.5), 2.4), kCoral));
            column.paragraph(block.text, kColumn.left() + 15, kColumn.width() - 15, kBodySize, kBodyLeading, kInk,
                             bodyFont());
            column.skip(3);
            break;
        }
        case BlockKind::Note:
            column.skip(4);
            writeNote(page, column, block.text);
            column.skip(10);
            break;
        case BlockKind::Table:
            // The gap above a table is taken once, at its first row.
            if (table.empty())
                column.skip(4);
            table.push_back(block.cells);
            break;
        }
    }
    // A table that ends the page has no later block to trigger its drawing.
    flushTable();
    return entry;
}

}  // namespace

quor::PDFBuilder layoutGuide(const Guide& guide)
{
    quor::PDFBuilder builder;
    builder.setTitle(guide.title);
    std::vector<quor::OutlineEntry> outline;
    for (int i = 0; i < int(guide.pages.size()); ++i)
        outline.push_back(layoutPage(builder, guide, i));
    builder.setOutline(std::move(outline));
    return builder;
}

}  // namespace fieldguide
