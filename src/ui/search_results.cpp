/*
 * Lists the find session's hits and paints each as a page label over a wrapped snippet. The hits
 * stay in the session: Model holds a row count and turns hitsChanged into row insertions or a
 * reset, and Delegate reads the text back for measuring and painting. Both go through Paragraph
 * with the same fonts and paddings, which is what makes a row's measured height fit its painted
 * text. Clicks go out through selectHit, and the new current hit returns as hitIndexChanged, which
 * repaints and scrolls. When there are no rows, paintEvent draws a message over the empty list.
 */
#include "ui/search_results.h"

#include "io/paper_error.h"
#include "search/find_session.h"
#include "signing/ink_palette.h"
#include "ui/plain_list.h"
#include "ui/press.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

constexpr int kLabelGap = 7;
constexpr qreal kSnippetLineSpacing = 4;
constexpr int kSnippetLines = 3;
constexpr qreal kEmptyLineSpacing = 5;
constexpr int kEmptyPadding = 20;

// Shared by sizeHint and paint, which must measure and draw the label with one font.
QFont labelFont()
{
    return Theme::font(12, QFont::Medium);
}

QFont snippetFont()
{
    return Theme::font(13);
}

// Text broken into lines of width with extra spacing between them, cut to maxLines with a
// trailing "…" when longer; the formats follow the text. Lines are laid out from y = 0.
struct Paragraph {
    // The text as laid out, which is shorter than the source and ends in "…" when it was cut.
    QString text;
    // Held by pointer because a cut paragraph is laid out a second time with a new QTextLayout.
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;

    // Lays the whole source out first to learn where the lines break, and lays it out again if
    // there are too many. With 5 lines and maxLines 3 the text is kept to the end of the third
    // line, then shortened until that line and the "…" fit the width. A maxLines of 0 means no
    // limit.
    Paragraph(const QString& source, const QFont& font, qreal width, qreal spacing, int maxLines,
              const std::vector<QTextLayout::FormatRange>& formats)
        : text(source)
    {
        lay(font, width, spacing, formats);
        if (maxLines > 0 && layout->lineCount() > maxLines) {
            const QTextLine last = layout->lineAt(maxLines - 1);
            const int start = last.textStart();
            QString cut = text.left(start + last.textLength());
            const QFontMetricsF metrics(font);
            const QString ellipsis = QStringLiteral("…");
            // Just the last kept line is measured, as the lines above it already fit. The loop
            // stops at that line's start, so a very narrow width cannot eat into the line before.
            while (cut.size() > start &&
                   metrics.horizontalAdvance(cut.mid(start) + ellipsis) > width)
                cut.chop(1);
            // Trimming avoids a blank between the last word and the "…".
            text = cut.trimmed() + ellipsis;
            lay(font, width, spacing, formats);
        }
    }

    void lay(const QFont& font, qreal width, qreal spacing,
             const std::vector<QTextLayout::FormatRange>& formats)
    {
        layout = std::make_unique<QTextLayout>(text, font);
        QList<QTextLayout::FormatRange> clipped;
        // Each range is copied and clipped to the present text, since a cut may have removed part
        // of it. In a text of 60 a range at 55 of length 10 shrinks to 5, and one at 70 gets a
        // negative length and is dropped.
        for (QTextLayout::FormatRange range : formats) {
            range.length = std::min<int>(range.length, int(text.size()) - range.start);
            if (range.length > 0)
                clipped << range;
        }
        layout->setFormats(clipped);
        QTextOption option;
        // Chinese text or a long run without spaces can exceed the width, so a line may break
        // anywhere when no word boundary fits.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // The paddings can exceed a very narrow list's width, so the line width is held at 1
            // or more.
            line.setLineWidth(std::max<qreal>(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height() + spacing;
        }
        layout->endLayout();
        // y has moved one spacing past the last line. Three lines of 16 with spacing 4 leave it at
        // 60, and the height is 56.
        height = layout->lineCount() > 0 ? y - spacing : 0;
    }
};

}  // namespace

// The hits as rows. Hits only grow while a scan publishes pages and are cleared (announced)
// before a new search, so a larger count means rows were appended.
class SearchResults::Model : public QAbstractListModel {
public:
    // Starts from the hits already there, so a list made in the middle of a scan shows them at
    // once.
    explicit Model(FindSession& find, QObject* parent)
        : QAbstractListModel(parent), find_(find), rows_(int(find.hits().size()))
    {
        connect(&find, &FindSession::hitsChanged, this, &Model::follow);
    }

    // Returns the announced count rather than the session's, so the view sees a change only
    // between the begin and end calls in follow(). A valid parent has no children because the list
    // is flat.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : rows_;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Until follow() has run, rows_ may still exceed the hits that are left, so the row is
        // checked against the session itself.
        if (!index.isValid() || index.row() >= int(find_.hits().size()))
            return {};
        const Hit& hit = find_.hits()[size_t(index.row())];
        if (role == Qt::DisplayRole)
            return hit.snippet;
        // Page indexes count from 0, so index 4 reads as page 5.
        if (role == Qt::AccessibleTextRole)
            return localized("第 %1 页").arg(qlonglong(hit.index) + 1) + u' ' + hit.snippet;
        return {};
    }

private:
    // Going from 10 rows to 25 inserts rows 10 to 24 and leaves the earlier ones alone, so their
    // heights stay valid. A smaller count resets the model, which also makes the delegate forget
    // its heights. rows_ must change between the begin and end calls.
    void follow()
    {
        const int count = int(find_.hits().size());
        if (count > rows_) {
            beginInsertRows({}, rows_, count - 1);
            rows_ = count;
            endInsertRows();
        } else if (count < rows_) {
            beginResetModel();
            rows_ = count;
            endResetModel();
        }
    }

    FindSession& find_;
    int rows_ = 0;
};

// A result row: a plain Press button (active for the current hit) holding the page label and
// the snippet.
class SearchResults::Delegate : public QStyledItemDelegate {
public:
    Delegate(Workspace& s, QObject* parent) : QStyledItemDelegate(parent), s_(s) {}

    // Takes off the same paddings as paint does, 48 in all, so a list 300 wide wraps at 252. If
    // the two differed, a snippet could need more lines than its row has room for.
    static qreal textWidth(const QStyleOptionViewItem& option)
    {
        const qreal width = option.widget ? option.widget->width() : option.rect.width();
        return width - 2 * sidePadding - 2 * rowPadding;
    }

    Paragraph snippet(const QModelIndex& index, qreal width) const
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        return Paragraph(text, snippetFont(), width, kSnippetLineSpacing, kSnippetLines,
                         emphasis(text, s_.find().query()));
    }

    // The list lays out every row again whenever rows are appended, so each row's height is
    // worked out once per list width and kept until the rows are replaced.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const qreal width = textWidth(option);
        // A new width changes the wrapping, so the heights measured at the old one are dropped
        // together.
        if (width != heightsWidth_) {
            heights_.clear();
            heightsWidth_ = width;
        }
        const size_t row = size_t(index.row());
        if (row >= heights_.size())
            heights_.resize(row + 1, 0);
        // 0 can stand for "not measured" because a real height includes at least 24 of padding, 7
        // of label gap and 6 of row spacing.
        if (heights_[row] == 0) {
            const qreal label = QFontMetricsF(labelFont()).height();
            const Paragraph text = snippet(index, width);
            // The gap to the next row is part of the height. A label of 15 and a text of 56 give
            // 24 + 15 + 7 + 56 + 6 = 108, of which paint leaves the lowest 6 bare.
            const qreal height = 2 * rowPadding + label + kLabelGap + text.height + rowSpacing;
            heights_[row] = int(std::ceil(height));
        }
        return QSize(option.widget ? option.widget->width() : 200, heights_[row]);
    }

    // The rows were replaced (a new search): their heights are worked out again.
    void forgetHeights() { heights_.clear(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int row = index.row();
        const Press press{row == s_.find().hitIndex(), false};
        const bool over = option.state & QStyle::State_MouseOver;
        const Press::Look look = press.look(over);
        const QRectF button = QRectF(option.rect).adjusted(sidePadding, 0, -sidePadding, -rowSpacing);

        // The painter is shared by the rows, so its font, pen and hints are put back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (look.fill) {
            QPainterPath path;
            path.addRoundedRect(button, look.radius, look.radius);
            painter->fillPath(path, look.fill->color());
        }
        const QRectF inner = button.adjusted(rowPadding, rowPadding, -rowPadding, -rowPadding);
        const Hit& hit = s_.find().hits()[size_t(row)];
        const QFontMetricsF labelMetrics(labelFont());
        painter->setFont(labelFont());
        painter->setPen(Theme::subtle.color());
        painter->drawText(QRectF(inner.left(), inner.top(), inner.width(), labelMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          localized("第 %1 页").arg(qlonglong(hit.index) + 1));

        QColor foreground = look.foreground.color();
        // The opacity is multiplied into the colour's own alpha, so a colour at 0.8 with an
        // opacity of 0.5 is drawn at 0.4.
        foreground.setAlphaF(foreground.alphaF() * float(look.foregroundOpacity));
        painter->setPen(foreground);
        const Paragraph text = snippet(index, inner.width());
        // The offset repeats the label height and gap that sizeHint counted; change them in both
        // places.
        text.layout->draw(painter, QPointF(inner.left(),
                                           inner.top() + labelMetrics.height() + kLabelGap));
        painter->restore();
    }

private:
    Workspace& s_;
    mutable std::vector<int> heights_;  // by row; 0 where not worked out yet
    mutable qreal heightsWidth_ = -1;
};

SearchResults::SearchResults(Workspace& s, QWidget* parent)
    : QListView(parent), s_(s), model_(new Model(s.find(), this))
{
    setModel(model_);
    auto* delegate = new Delegate(s, this);
    setItemDelegate(delegate);
    // Only a reset invalidates heights by row number; appended rows leave the earlier ones where
    // they were.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [delegate] { delegate->forgetHeights(); });
    makePlainList(*this);
    // Hover has to be tracked without a pressed button for paint to receive State_MouseOver.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(24);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    FindSession& find = s.find();
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { s_.selectHit(index.row()); });
    // The whole viewport is repainted because the old current row loses its fill as the new one
    // gains it. The index is checked first, since there may be no current hit or its row may not
    // be in the model yet.
    connect(&find, &FindSession::hitIndexChanged, this, [this] {
        viewport()->update();
        const int current = s_.find().hitIndex();
        if (current >= 0 && current < model_->rowCount())
            scrollTo(model_->index(current), QAbstractItemView::EnsureVisible);
    });
    connect(&find, &FindSession::queryChanged, this, [this] {
        // The marked part of every snippet follows the query.
        scheduleDelayedItemsLayout();
        viewport()->update();
    });
    // The empty-list message depends on whether a scan is running, and a scan that ends without
    // hits changes no rows, so the repaint is asked for here.
    connect(&find, &FindSession::searchingChanged, viewport(), qOverload<>(&QWidget::update));
}

// The query " ink " is trimmed to "ink" and found in "Pale Ink and ink" at 5 with length 3; the
// second occurrence stays unmarked. Only colours are set, so marked text wraps as plain text does
// and the measured heights still hold.
std::vector<QTextLayout::FormatRange> SearchResults::emphasis(const QString& snippet,
                                                               const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    const qsizetype at = snippet.indexOf(trimmed, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QTextLayout::FormatRange range;
    range.start = int(at);
    range.length = int(trimmed.size());
    QColor background = InkPalette::highlights().front().color();
    background.setAlphaF(0.86f);
    range.format.setBackground(background);
    range.format.setForeground(QColor(Qt::black));
    return {range};
}

QString SearchResults::emptyText() const
{
    const FindSession& find = s_.find();
    if (!find.hits().empty() || find.searching())
        return {};
    return find.query().isEmpty() ? localized("输入要查找的文字")
                                  : localized("没有匹配项。扫描件可能没有可检索的文字。");
}

// The message goes on top of what the base class painted. The painter must be opened on the
// viewport, since that is the widget a scroll area's paint event is for.
void SearchResults::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    const QString text = emptyText();
    if (text.isEmpty())
        return;
    QPainter p(viewport());
    p.setPen(Theme::subtle.color());
    const qreal width = viewport()->width() - 2 * sidePadding - 2 * kEmptyPadding;
    const Paragraph paragraph(text, Theme::font(13), width, kEmptyLineSpacing, 0, {});
    // The text block is centred in the column.
    qreal used = 0;
    // The lines stay left-aligned and the block is centred by its widest line: in a viewport of
    // 300 with a widest line of 180 it starts at x = 60.
    for (int i = 0; i < paragraph.layout->lineCount(); ++i)
        used = std::max(used, paragraph.layout->lineAt(i).naturalTextWidth());
    paragraph.layout->draw(&p, QPointF((viewport()->width() - used) / 2, kEmptyPadding));
}

}  // namespace quor
