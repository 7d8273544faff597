/*
 * Lists the document's chapters as clickable rows in a scroll area that sizes its own content.
 * rebuild() turns the chapters into entries and makes one Row for each inside Content; it runs in
 * the constructor and on pagesChanged. Heights come from wrapping the titles: fit() takes the
 * viewport's width, Content adds up what its rows need at that width, and place() sets them out. A
 * click goes to the Workspace, and its pageIndexChanged signal then updates which rows are active.
 */
#include "ui/outline_list.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/chapter.h"
#include "ui/press.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

constexpr int kSideMargin = 12;
constexpr int kTopMargin = 8;
constexpr int kRowSpacing = 3;
constexpr qreal kRowPadding = 10;
constexpr qreal kIndentStep = 8;
// Caps the indent, not the listing: an entry at depth 6 is still shown, indented by 4 * 8 = 32
// like one at depth 4.
constexpr int kDeepestLevel = 4;
constexpr qreal kNumberGap = 8;
constexpr int kEmptyTop = 28;

// The text broken into at most two lines of width; the second one elided when more follows.
QStringList twoLines(const QString& text, const QFont& font, qreal width)
{
    QStringList lines;
    // A very narrow row has no room for its title; heightFor then falls back to the height of one
    // line.
    if (width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it must be set before textLength() is read
        // and before the next line is created.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // Takes everything that is left, not just what the layout put on this line. Eliding
            // shortens it only if it is wider than width, so a title that fits in two lines stays
            // whole.
            const QString rest = text.mid(line.textStart());
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        } else {
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    layout.endLayout();
    return lines;
}

}  // namespace

// One outline entry: a plain Press button, active while its page is shown.
class OutlineList::Row : public PressButton {
public:
    Row(Workspace& s, Entry entry, QWidget* parent)
        : PressButton(parent), s_(s), entry_(std::move(entry))
    {
        setText(entry_.title);
        setToolTip(entry_.title);
        setAccessibleName(entry_.title);
        // The row does not mark itself active here; that comes back through pageIndexChanged and
        // follow().
        connect(this, &QAbstractButton::clicked, this, [this] { s_.go(entry_.target); });
        follow();
    }

    // Entries that lead to the same page are active together.
    void follow() { setPress({entry_.target == s_.pageIndex(), false}); }

    // Wraps with the same font and titleWidth as paintContent, or the drawn lines would not match
    // the row. With a line height of 16, two lines need 2 * 16 + 2 * 10 = 52; rounding up leaves
    // room for fractional heights.
    int heightFor(int width) const
    {
        const QStringList lines = twoLines(entry_.title, font(), titleWidth(width));
        const qreal line = QFontMetricsF(font()).height();
        return int(std::ceil(std::max<qsizetype>(1, lines.size()) * line + 2 * kRowPadding));
    }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override
    {
        const QFontMetricsF metrics(font());
        const QRectF inner = rect.adjusted(indent() + kRowPadding, kRowPadding, -kRowPadding,
                                           -kRowPadding);
        painter.setFont(font());
        painter.setPen(foreground);
        qreal y = inner.top();
        for (const QString& line : twoLines(entry_.title, font(), titleWidth(width()))) {
            painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += metrics.height();
        }
        painter.setPen(Theme::subtle.color());
        // Centred on the full inner height, so beside a two-line title the number sits between the
        // lines.
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, number());
    }

private:
    QString number() const { return QString::number(entry_.target + 1); }
    qreal indent() const { return kIndentStep * std::min(entry_.depth, kDeepestLevel); }
    // Keeps the title clear of the page number. A row 131 wide at depth 2 leaves 131 - 16 - 20 - 8
    // = 87, less the width of the number itself.
    qreal titleWidth(int width) const
    {
        return width - indent() - 2 * kRowPadding - kNumberGap -
               QFontMetricsF(font()).horizontalAdvance(number());
    }

    Workspace& s_;
    Entry entry_;
};

// The rows stacked with their spacing; its height follows its width (titles wrap).
class OutlineList::Content : public QWidget {
public:
    explicit Content(QWidget* parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The rows are child widgets of this one. rebuild() deletes them and clears the vector in one
    // go, so that no pointer is left to a deleted row.
    std::vector<Row*> rows;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (rows.empty())
            return kEmptyTop + int(std::ceil(QFontMetricsF(font()).height())) + 8;
        // Has to add up exactly as place() does. Each row brings a spacing and the last one is
        // taken off again: two rows of 36 give 8 + 39 + 39 - 3 + 8 = 91.
        int height = kTopMargin;
        for (const Row* row : rows)
            height += row->heightFor(width - 2 * kSideMargin) + kRowSpacing;
        return height - kRowSpacing + kTopMargin;
    }
    QSize sizeHint() const override { return QSize(155, heightForWidth(155)); }

    void place()
    {
        int y = kTopMargin;
        const int width = this->width() - 2 * kSideMargin;
        for (Row* row : rows) {
            const int height = row->heightFor(width);
            row->setGeometry(kSideMargin, y, width, height);
            y += height + kRowSpacing;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        if (!rows.empty())
            return;
        QPainter p(this);
        p.setPen(Theme::subtle.color());
        p.setFont(font());
        p.drawText(QRectF(0, kEmptyTop, width(), QFontMetricsF(font()).height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   QCoreApplication::translate("Quor", "文档没有内置目录"));
    }
};

std::vector<OutlineList::Entry> OutlineList::entries(Workspace& s)
{
    std::vector<Entry> list;
    PDFDocument& document = *s.document();
    const int count = s.count();
    for (const Chapter& chapter : s.chapters()) {
        if (!chapter.page)
            continue;
        const int index = document.indexForPage(*chapter.page);
        // The range check comes before pageAt. The page found there must also be the chapter's
        // own, so an index that now belongs to another page drops the entry instead of leading the
        // reader astray.
        if (index < 0 || index >= count || document.pageAt(index) != chapter.page)
            continue;
        list.push_back({chapter.title, chapter.depth, index});
    }
    return list;
}

OutlineList::OutlineList(Workspace& s, QWidget* parent)
    : QScrollArea(parent), s_(s), content_(new Content(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // fit() sets the content's size from the wrapped titles, so the scroll area must not do it.
    setWidgetResizable(false);
    setWidget(content_);
    // The column's panel colour shows through (setWidget turns the fill on).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);

    connect(&s, &Workspace::pagesChanged, this, &OutlineList::rebuild);
    connect(&s, &Workspace::pageIndexChanged, this, [this] {
        for (Row* row : content_->rows)
            row->follow();
    });
    rebuild();
}

QList<QWidget*> OutlineList::rows() const
{
    QList<QWidget*> list;
    for (Row* row : content_->rows)
        list << row;
    return list;
}

void OutlineList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

void OutlineList::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    fit();
    // Sizes set while the list was hidden left the scroll bar as it was; lay out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void OutlineList::fit()
{
    // The rows wrap to the viewport's width and the content is as tall as they need.
    const int width = viewport()->width();
    // A changed size reaches place() through Content's resizeEvent. If taller content brings in
    // the scroll bar, the viewport narrows and resizeEvent calls fit() again for the new width.
    content_->resize(width, content_->heightForWidth(width));
}

void OutlineList::rebuild()
{
    for (Row* row : content_->rows)
        delete row;
    content_->rows.clear();
    for (Entry& entry : entries(s_)) {
        auto* row = new Row(s_, std::move(entry), content_);
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        content_->rows.push_back(row);
    }
    fit();
    // When the new rows need the same total size as the old ones, resize() sends no event, and
    // without this call they would stay unplaced.
    content_->place();
    content_->update();
}

}  // namespace quor
