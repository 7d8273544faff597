/*
 * Builds the widgets of the column once and afterwards changes just their texts and visibility.
 * The constructor stacks the header, both lists and the footer in column_, with the search panel
 * as a sibling of that column. The header switches write the outline flag to the Workspace and
 * leave the widgets alone. Change signals from the Workspace and its find session lead back to
 * follow(), which reads the state afresh, so the order in which the signals arrive does not
 * matter.
 */
#include "ui/sidebar.h"

#include "io/paper_error.h"
#include "ui/action.h"
#include "ui/icons.h"
#include "ui/outline_list.h"
#include "ui/page_list.h"
#include "ui/search_panel.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace quor {

namespace {

constexpr int kHeaderLeading = 18;
constexpr int kHeaderTrailing = 12;
constexpr int kHeaderSpacing = 3;
constexpr qreal kTitleSize = 15;
constexpr qreal kTitleShrink = 0.8;
constexpr qreal kFooterIcon = 11;
constexpr qreal kFooterSpacing = 6;

}  // namespace

// The title ("页面" or "目录") and the two switches.
class Sidebar::Header : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent) { setFixedHeight(headerHeight); }

    void setTitle(const QString& title)
    {
        title_ = title;
        update();
    }
    const QString& title() const { return title_; }
    QWidget* firstButton = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The title is painted, not laid out, so its room comes from where the layout put the
        // first switch. With that switch at x = 150 the room runs from 18 to 147; in a very narrow
        // header it is held at 0 instead of going negative.
        const qreal right = firstButton ? firstButton->x() - kHeaderSpacing : width();
        const QRectF room(kHeaderLeading, 0, std::max<qreal>(0, right - kHeaderLeading), height());
        // One line: the title shrinks down to 80 % of its size before it is cut short.
        qreal size = kTitleSize;
        QFont font = Theme::font(size, QFont::DemiBold);
        // Steps down from 15 by 0.5 until the title fits or the size reaches 12 (15 * 0.8). A
        // title still too wide at 12 is elided below.
        while (size > kTitleSize * kTitleShrink &&
               QFontMetricsF(font).horizontalAdvance(title_) > room.width()) {
            size -= 0.5;
            font = Theme::font(size, QFont::DemiBold);
        }
        p.setFont(font);
        p.setPen(Theme::ink.color());
        const QString shown = QFontMetricsF(font).elidedText(title_, Qt::ElideRight, room.width());
        p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    QString title_;
};

// The lock and the export status, centred.
class Sidebar::Footer : public QWidget {
public:
    explicit Footer(QWidget* parent) : QWidget(parent) { setFixedHeight(footerHeight); }

    void setText(const QString& text)
    {
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = Theme::font(12);
        const QFontMetricsF metrics(font);
        const qreal textWidth = metrics.horizontalAdvance(text_);
        const qreal total = kFooterIcon + kFooterSpacing + textWidth;
        // Icon, gap and text are centred as one group: in a width of 200 with a text 53 wide the
        // total is 11 + 6 + 53 = 70, so the icon starts at 65 and the text at 82.
        const qreal left = (width() - total) / 2;
        const QColor colour = Theme::subtle.color();
        Icons::paint(p, QStringLiteral("lock"), QRectF(left, 0, kFooterIcon, height()), colour,
                     kFooterIcon);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(left + kFooterIcon + kFooterSpacing, 0, textWidth + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};

Sidebar::Sidebar(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setAttribute(Qt::WA_OpaquePaintEvent);  // filled whole in paintEvent
    column_ = new QWidget(this);
    header_ = new Header(column_);
    // The active flags given to the two switches are provisional; follow() sets them from the
    // Workspace at the end of the constructor. The callbacks hold a reference to the Workspace, so
    // it has to outlive the buttons.
    pagesButton_ = new Action(localized("缩略图"), QStringLiteral("square.grid.2x2"),
                              {.label = false, .active = true, .solid = false, .size = 14},
                              [&s] { s.setOutline(false); }, header_);
    outlineButton_ = new Action(localized("目录"), QStringLiteral("list.bullet"),
                                {.label = false, .active = false, .solid = false, .size = 15},
                                [&s] { s.setOutline(true); }, header_);
    header_->firstButton = pagesButton_;
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(kHeaderLeading, 0, kHeaderTrailing, 0);
    headerRow->setSpacing(kHeaderSpacing);
    // The stretch pushes both switches to the right edge and leaves the space in which the header
    // paints its title.
    headerRow->addStretch(1);
    headerRow->addWidget(pagesButton_, 0, Qt::AlignVCenter);
    headerRow->addWidget(outlineButton_, 0, Qt::AlignVCenter);

    pages_ = new PageList(s, column_);
    outline_ = new OutlineList(s, column_);
    footer_ = new Footer(column_);

    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(header_);
    // Both lists have stretch 1, but a hidden widget takes no space in the layout, so the visible
    // one fills everything between header and footer.
    columnLayout->addWidget(pages_, 1);
    columnLayout->addWidget(outline_, 1);
    columnLayout->addWidget(footer_);

    // A child of the sidebar, not of column_, so that hiding the column leaves the panel able to
    // show.
    search_ = new SearchPanel(s, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(column_);
    layout->addWidget(search_);

    // The braced list needs one common pointer type, so a signal with other parameters has to be
    // connected separately.
    for (auto signal : {&Workspace::outlineChanged, &Workspace::dirtyChanged,
                        &Workspace::exportedRevisionChanged, &Workspace::sessionChanged})
        connect(&s, signal, this, &Sidebar::follow);
    connect(&s.find(), &FindSession::showFindChanged, this, &Sidebar::follow);
    follow();
}

QString Sidebar::status(const Workspace& s)
{
    // The order decides: unsaved changes win over an earlier export, so a document that is
    // exported and then edited reads "尚未导出" again. Where the document came from is shown just when
    // neither test applies.
    if (s.dirty())
        return localized("尚未导出");
    if (s.exportedRevision())
        return localized("副本已导出");
    return s.isSample() ? localized("示例文档") : localized("本机文件");
}

QString Sidebar::title() const
{
    // Returns the whole title, even when the header paints it shortened.
    return header_->title();
}

QString Sidebar::footerText() const
{
    return footer_->text();
}

void Sidebar::follow()
{
    const bool searching = s_.find().showFind();
    const bool outline = s_.outline();
    // Header, switches and footer are updated during a search too, while the column is hidden, so
    // they are right as soon as it returns.
    header_->setTitle(outline ? localized("目录") : localized("页面"));
    pagesButton_->setActive(!outline);
    outlineButton_->setActive(outline);
    footer_->setText(status(s_));
    // Hide before showing, so the search field can take focus once it is on screen.
    if (searching) {
        column_->hide();
        search_->show();
    } else {
        search_->hide();
        column_->show();
        // Exactly one list is left visible. A change of the outline flag during a search reaches
        // the lists here, when follow() runs after the search closes.
        pages_->setVisible(!outline);
        outline_->setVisible(outline);
    }
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // WA_OpaquePaintEvent means Qt does not clear the background first, so this fill must go on
    // covering the whole rectangle.
    p.fillRect(rect(), Theme::panel.color());
}

}  // namespace quor
