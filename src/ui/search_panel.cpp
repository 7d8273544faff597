/*
 * Builds the search column and keeps it in step with the find session. Typing, Return, the clear
 * button, the two arrows, "完成" and Escape each end in a Workspace command. The outcome comes back
 * through the session's signals to follow(), which copies the query, the hit state and the scan
 * state into the widgets. Keyboard focus is tracked by an event filter on the field, which sets
 * editing_ for FieldBox to read when it paints. The constructor has to make the widgets before its
 * closing call of follow(), which uses them.
 */
#include "ui/search_panel.h"

#include "io/paper_error.h"
#include "search/find_session.h"
#include "ui/action.h"
#include "ui/icons.h"
#include "ui/search_results.h"
#include "ui/theme.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {

constexpr int kRowPadding = 15;
constexpr int kRowSpacing = 4;
constexpr int kBoxPadding = 9;
constexpr int kBoxHeight = 31;
constexpr int kBoxSpacing = 6;
constexpr qreal kBoxRadius = 10;
constexpr qreal kEdgeRadius = 7;
constexpr int kIconSize = 15;
constexpr int kDoneLeading = 5;
constexpr int kStatusPadding = 17;
constexpr int kStatusBottom = 9;
constexpr qreal kArrowSize = 12;

}  // namespace

// The rounded box behind the magnifying glass, the field and the clear button.
class SearchPanel::FieldBox : public QWidget {
public:
    FieldBox(SearchPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel)
    {
        setFixedHeight(kBoxHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath fill;
        fill.addRoundedRect(r, kBoxRadius, kBoxRadius);
        p.fillPath(fill, Theme::floating.color());
        // The outline is inset by half a pixel so that the 1-wide pen, centred on the path, stays
        // inside the widget instead of being clipped at its edges.
        QPainterPath edge;
        edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kEdgeRadius, kEdgeRadius);
        // The focus state is read at paint time, so whoever changes editing_ must also call
        // update() on this box.
        p.setPen(QPen(panel_.editing() ? Theme::accent.color() : Theme::edge.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edge);
        Icons::paint(p, QStringLiteral("magnifyingglass"),
                     QRectF(kBoxPadding, 0, kIconSize, height()), Theme::ink.color(), kIconSize);
    }

private:
    SearchPanel& panel_;
};

// A plain icon button: the symbol in subtle, nothing behind it.
class SearchPanel::ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Without a focus policy a click leaves keyboard focus in the field, so typing can go on
        // and the box keeps its accent edge.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(localized("清空"));
        setAccessibleName(localized("清空"));
        setFixedSize(kIconSize + 2, kIconSize + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.58 : 1);
        Icons::paint(p, QStringLiteral("xmark.circle.fill"), rect(), Theme::subtle.color(),
                     kIconSize - 1);
    }
};

// A plain text button ("完成").
class SearchPanel::TextButton : public QAbstractButton {
public:
    TextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    // Measured with the same font paintContent-like drawing uses below; the width is rounded up
    // and given 2 spare so that the text is not cut.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(13));
        return QSize(qCeil(metrics.horizontalAdvance(text())) + 2, kBoxHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.58 : 1);
        p.setFont(Theme::font(13));
        p.setPen(Theme::accent.color());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The status text at 12 points in subtle.
class SearchPanel::StatusLine : public QWidget {
public:
    explicit StatusLine(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A repaint is enough here: the size hint does not depend on the text, so the layout need not
    // run again.
    void setText(const QString& text)
    {
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        // The width hint is a fixed 80, so a long status cannot widen the column. The layout
        // stretches the line, and painting elides what does not fit.
        return QSize(80, qCeil(QFontMetricsF(Theme::font(12)).height()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(Theme::font(12));
        p.setPen(Theme::subtle.color());
        const QString shown =
            QFontMetricsF(p.font()).elidedText(text_, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    QString text_;
};

SearchPanel::SearchPanel(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    // Search row: the field box and "完成".
    auto* searchRow = new QWidget(this);
    searchRow->setFixedHeight(searchRowHeight);
    box_ = new FieldBox(*this, searchRow);
    field_ = new QLineEdit(box_);
    field_->setFrame(false);
    field_->setPlaceholderText(localized("搜索文档"));
    field_->setFont(Theme::font(13));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The filter sees the field's focus and key events before the field does, which spares a
    // QLineEdit subclass.
    field_->installEventFilter(this);
    themeField();
    connect(&Appearance::shared(), &Appearance::darkChanged, this, &SearchPanel::themeField);
    clear_ = new ClearButton(box_);

    auto* boxRow = new QHBoxLayout(box_);
    // The left margin clears the magnifying glass that FieldBox paints itself: 9 + 15 + 6 = 30, so
    // the text starts 6 past the icon.
    boxRow->setContentsMargins(kBoxPadding + kIconSize + kBoxSpacing, 0, kBoxPadding, 0);
    boxRow->setSpacing(kBoxSpacing);
    boxRow->addWidget(field_, 1);
    boxRow->addWidget(clear_, 0, Qt::AlignVCenter);

    done_ = new TextButton(localized("完成"), searchRow);
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    row->setSpacing(kRowSpacing);
    row->addWidget(box_, 1, Qt::AlignVCenter);
    row->addSpacing(kDoneLeading);
    row->addWidget(done_, 0, Qt::AlignVCenter);

    // Status row.
    auto* statusRow = new QWidget(this);
    statusLine_ = new StatusLine(statusRow);
    // The index is handed on as computed: from hit 0 this asks for -1, so what happens at either
    // end of the list is up to selectHit. The lambda holds the Workspace by reference, which
    // relies on it outliving the panel.
    previous_ = new Action(localized("上一处"), QStringLiteral("chevron.up"),
                           {.label = false, .active = false, .solid = false, .size = kArrowSize},
                           [&s] { s.selectHit(s.find().hitIndex() - 1); }, statusRow);
    next_ = new Action(localized("下一处"), QStringLiteral("chevron.down"),
                       {.label = false, .active = false, .solid = false, .size = kArrowSize},
                       [&s] { s.selectHit(s.find().hitIndex() + 1); }, statusRow);
    auto* status = new QHBoxLayout(statusRow);
    status->setContentsMargins(kStatusPadding, 0, kStatusPadding, kStatusBottom);
    status->setSpacing(0);
    status->addWidget(statusLine_, 1, Qt::AlignVCenter);
    status->addWidget(previous_, 0, Qt::AlignVCenter);
    status->addWidget(next_, 0, Qt::AlignVCenter);

    results_ = new SearchResults(s, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchRow);
    layout->addWidget(statusRow);
    layout->addWidget(results_, 1);

    // textEdited fires for the user's edits but not for setText, so the text follow() writes into
    // the field does not come back here as a new query.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        s_.updateQuery(text);
    });
    connect(field_, &QLineEdit::returnPressed, this,
            [this] { s_.selectHit(s_.find().hitIndex() + 1); });
    // The field is not emptied here; follow() does that once the session's query has changed.
    // Focus is then put back in the field in case it was elsewhere.
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        s_.updateQuery(QString());
        focusField();
    });
    connect(done_, &QAbstractButton::clicked, this, [this] { s_.endSearch(); });

    FindSession& find = s.find();
    // follow() takes no arguments and reads the whole state afresh, so one slot can serve the
    // three signals in whatever order they arrive.
    for (auto signal : {&FindSession::queryChanged, &FindSession::hitsChanged,
                        &FindSession::searchingChanged})
        connect(&find, signal, this, &SearchPanel::follow);
    connect(&find, &FindSession::focusFindChanged, this, &SearchPanel::focusField);
    // The session may already hold a query and hits when the panel is made, so the first state is
    // read without waiting for a signal.
    follow();
}

// Defined here because ClearButton is only declared in the header, where the compiler cannot yet
// convert it to its base class.
QAbstractButton* SearchPanel::clearButton() const
{
    return clear_;
}

QAbstractButton* SearchPanel::doneButton() const
{
    return done_;
}

// A running scan comes first, so with 12 hits found and pages still to go the line says it is
// searching, and the count appears when the scan ends. The last text serves both an empty query
// and a query without hits.
QString SearchPanel::status() const
{
    const FindSession& find = s_.find();
    if (find.searching())
        return localized("正在搜索…");
    if (!find.hits().empty())
        return localized("共 %1 处匹配").arg(qlonglong(find.hits().size()));
    return localized("搜索结果");
}

void SearchPanel::follow()
{
    const FindSession& find = s_.find();
    // setText moves the cursor to the end and drops the undo history, so it is skipped while the
    // field already holds the query, as it does when the change came from typing in the middle of
    // the text.
    if (field_->text() != find.query())
        field_->setText(find.query());
    // A hidden button takes no room in the layout, so the field widens into its place.
    clear_->setVisible(!find.query().isEmpty());
    statusLine_->setText(status());
    const bool any = !find.hits().empty();
    previous_->setEnabled(any);
    next_->setEnabled(any);
}

// Runs once at construction and again at each change between light and dark, because the palette
// stores resolved colours that would otherwise stay those of the old theme.
void SearchPanel::themeField()
{
    // The box draws the field's background; the field itself only draws its text.
    QPalette palette = field_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Text, Theme::ink.color());
        palette.setColor(group, QPalette::PlaceholderText, Theme::subtle.color());
        palette.setColor(group, QPalette::Highlight, Theme::active.color());
        palette.setColor(group, QPalette::HighlightedText, Theme::ink.color());
    }
    field_->setPalette(palette);
}

// This focus reason leaves the selection alone, whereas arriving by Tab would select the whole
// text.
void SearchPanel::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
}

// Runs at each show event, so a panel that is hidden and shown again takes the focus again.
void SearchPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusField();
}

// Focus events are noted and passed on, since the field still needs them for its cursor. Escape
// ends the search and returns true, which keeps the key from the field and its parents.
bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Set before the update so that the repaint picks the new edge colour.
            editing_ = event->type() == QEvent::FocusIn;
            box_->update();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                s_.endSearch();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quor
