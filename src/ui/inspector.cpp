/*
 * Builds a column from a header, a fill panel, a scrolling list and an export strip, and keeps it
 * in step with the Workspace. Signals carry no data into it: the handlers read the current state
 * again, and the page filter is the column's own addition to it. A change of marks replaces all
 * rows, while a change of the active mark only restyles the existing ones. The scroll area does
 * not size the list, so the methods that change its content finish with layOutList. rows_ and
 * rowIds_ are parallel and are always cleared and filled together.
 */
#include "ui/inspector.h"

#include "engine/pdf_annotation.h"
#include "io/paper_error.h"
#include "ui/action.h"
#include "ui/annotation_row.h"
#include "ui/fill_sign_panel.h"
#include "ui/icons.h"
#include "ui/line.h"
#include "ui/theme.h"
#include "ui/theme_label.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace quor {

namespace {

constexpr int kHeaderHeight = 58;
constexpr int kSide = 20;

QString decimal(qsizetype n)
{
    // The cast makes the argument match %lld on every platform, whatever type qsizetype stands
    // for.
    return QString::asprintf("%lld", static_cast<long long>(n));
}

}  // namespace

// The number of listed marks on a capsule.
class CountBadge : public QWidget {
public:
    explicit CountBadge(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& text() const { return text_; }
    void setText(const QString& text)
    {
        if (text_ == text)
            return;
        text_ = text;
        // The policy is Fixed, so the badge only grows from one digit to two if the layout asks
        // for its size again.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // The 14 extra points leave 7 on each side of the centred text: a text 8 wide gives a
        // badge 22 wide.
        return QSize(qCeil(QFontMetricsF(font12()).horizontalAdvance(text_)) + 14, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(capsule, Theme::active.color());
        p.setFont(font12());
        p.setPen(Theme::ink.color());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    static QFont font12() { return Theme::font(12, QFont::Medium); }
    QString text_;
};

// The page filter's pull-down: its choice and a small chevron, in the subtle colour.
class FilterButton : public QAbstractButton {
public:
    explicit FilterButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Text, a gap of 4 and a box of 12 for the chevron, which paintEvent draws 10 points large
        // in the middle of that box.
        return QSize(qCeil(QFontMetricsF(Theme::font(12)).horizontalAdvance(text())) + 4 + 12,
                     24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.58 : 1);
        const QColor colour = Theme::subtle.color();
        const qreal textWidth = QFontMetricsF(Theme::font(12)).horizontalAdvance(text());
        p.setFont(Theme::font(12));
        p.setPen(colour);
        p.drawText(QRectF(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        Icons::paint(p, QStringLiteral("chevron.down"), QRectF(textWidth + 4, 0, 12, height()),
                     colour, 10);
    }
};

Inspector::Inspector(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    // Qt no longer clears the background for this widget, so any part left unpainted would show
    // stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);  // filled whole in paintEvent
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kSide, 0, kSide, 0);
    headerRow->setSpacing(6);
    title_ = new ThemeLabel(QString(), Theme::font(17, QFont::DemiBold), Theme::ink, header);
    title_->setMinimumScale(0.8);
    headerRow->addWidget(title_);
    badge_ = new CountBadge(header);
    headerRow->addWidget(badge_);
    headerRow->addStretch(1);
    filterButton_ = new FilterButton(header);
    // The button owns the menu, so the two are destroyed together.
    filterMenu_ = new QMenu(filterButton_);
    connect(filterMenu_->addAction(localized("全部页面")), &QAction::triggered, this,
            [this] { setCurrentOnly(false); });
    connect(filterMenu_->addAction(localized("仅当前页")), &QAction::triggered, this,
            [this] { setCurrentOnly(true); });
    connect(filterButton_, &QAbstractButton::clicked, this, [this] {
        // The point is the button's lower left corner in screen coordinates, so the menu drops
        // down below it. popup returns at once and the choice arrives through the actions.
        filterMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
    });
    headerRow->addWidget(filterButton_);
    stack->addWidget(header);

    // Fill-and-sign panel (sign mode).
    fillTools_ = new FillTools(s_.signing(), s_.tool(), [this] { s_.setTool(Tool::sign); }, this);
    stack->addWidget(fillTools_);
    fillLine_ = new Line(false, -1, 0, this);
    stack->addWidget(fillLine_);

    // The list.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // layOutList gives the list the viewport's width, so there is nothing to scroll sideways.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Leaves the list's size to layOutList, which needs the height at a given width.
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    // Keeps the layout from forcing a minimum size on the list, which would work against the
    // resize in layOutList.
    listLayout_->setSizeConstraint(QLayout::SetNoConstraint);

    empty_ = new QWidget(list_);
    auto* emptyStack = new QVBoxLayout(empty_);
    emptyStack->setContentsMargins(24, 38, 24, 0);
    emptyStack->setSpacing(8);
    emptyTitle_ = new ThemeLabel(QString(), Theme::font(13, QFont::Medium), Theme::ink, empty_);
    emptyTitle_->setWrapping(0);
    emptyTitle_->setAlignment(Qt::AlignHCenter);
    emptyHint_ = new ThemeLabel(QString(), Theme::font(12), Theme::subtle, empty_);
    emptyHint_->setWrapping(4);
    emptyHint_->setAlignment(Qt::AlignHCenter);
    emptyStack->addWidget(emptyTitle_);
    emptyStack->addWidget(emptyHint_);
    // The placeholder and the box below it stay in the layout for good and are only shown or
    // hidden; the rows come and go after them.
    listLayout_->addWidget(empty_);

    addedBox_ = new QWidget(list_);
    auto* addedRow = new QHBoxLayout(addedBox_);
    addedRow->setContentsMargins(kSide, 16, kSide, 0);
    added_ = new ThemeLabel(QString(), Theme::font(13, QFont::Medium), Theme::subtle, addedBox_);
    addedRow->addWidget(added_);
    listLayout_->addWidget(addedBox_);
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    listLayout_->addStretch(1);

    scroll_->setWidget(list_);
    list_->setAutoFillBackground(false);  // setWidget turns it on
    // The viewport is watched rather than the column, because its width also changes when the
    // vertical scroll bar comes or goes.
    scroll_->viewport()->installEventFilter(this);
    stack->addWidget(scroll_, 1);

    // Export of the pages annotated since opening.
    exportLine_ = new Line(false, -1, 0, this);
    stack->addWidget(exportLine_);
    exportBox_ = new QWidget(this);
    auto* exportRow = new QHBoxLayout(exportBox_);
    exportRow->setContentsMargins(0, 10, 0, 10);
    exportButton_ = new Action(localized("导出本次批注页…"),
                               QStringLiteral("square.and.arrow.up.on.square"),
                               Action::Options{.label = true}, [this] { s_.reviewAnnotations(); },
                               exportBox_);
    exportRow->addWidget(exportButton_, 0, Qt::AlignHCenter);
    stack->addWidget(exportBox_);

    connect(&s_, &Workspace::modeChanged, this, &Inspector::showMode);
    connect(&s_, &Workspace::toolChanged, this, &Inspector::showTool);
    connect(&s_, &Workspace::marksChanged, this, &Inspector::rebuildList);
    // A second handler for the same signal, since a new mark can also make the export strip
    // appear.
    connect(&s_, &Workspace::marksChanged, this, &Inspector::showExport);
    // Without the page filter the list does not depend on the current page, so turning pages
    // leaves the rows alone.
    connect(&s_, &Workspace::currentPageChanged, this, [this] {
        if (currentOnly_)
            rebuildList();
    });
    connect(&s_, &Workspace::activeMarkChanged, this, &Inspector::showActive);

    // Comes last because it touches the title, badge, fill panel, hint and list, which must all
    // exist. It also builds the first rows.
    showMode();
    showExport();
}

QWidget* Inspector::countBadge() const
{
    return badge_;
}

QString Inspector::countText() const
{
    return badge_->text();
}

QAbstractButton* Inspector::filterButton() const
{
    return filterButton_;
}

void Inspector::setCurrentOnly(bool currentOnly)
{
    if (currentOnly_ == currentOnly)
        return;
    currentOnly_ = currentOnly;
    rebuildList();
}

// Copies the marks that pass both filters, in the Workspace's order. With marks on pages 1, 2 and
// 2 and page 2 current, the page filter leaves two; if one of those is an entry, sign mode lists
// just that one.
std::vector<Mark> Inspector::listedMarks() const
{
    const bool signing = s_.mode() == Mode::sign;
    // Looked up once for the whole loop; null when the filter is off, where it is not compared.
    const std::shared_ptr<PDFPage> shown = currentOnly_ ? s_.current() : nullptr;
    std::vector<Mark> listed;
    for (const Mark& mark : s_.marks()) {
        if (currentOnly_ && mark.page != shown)
            continue;
        if (signing && !mark.isEntry())
            continue;
        listed.push_back(mark);
    }
    return listed;
}

void Inspector::showMode()
{
    const bool signing = s_.mode() == Mode::sign;
    title_->setText(signing ? localized("填写签字") : localized("批注列表"));
    // In sign mode the count appears in the line above the rows instead.
    badge_->setVisible(!signing);
    fillTools_->setVisible(signing);
    fillLine_->setVisible(signing);
    showTool();
    // The mode decides which marks are listed and how the texts read, so the rows are made again
    // even if no mark changed.
    rebuildList();
}

void Inspector::showTool()
{
    fillTools_->setTool(s_.tool());
    emptyHint_->setText(hint(s_.tool()));
    // The hint can wrap to a different number of lines, which changes the height the list needs.
    layOutList();
}

void Inspector::rebuildList()
{
    // A rebuild can be set off by a row's own callback, so deleting the row at once could destroy
    // an object still running its handler. It is taken out of the layout and hidden first, so it
    // takes no room while it waits.
    for (AnnotationRow* row : rows_) {
        listLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    rowIds_.clear();

    const bool signing = s_.mode() == Mode::sign;
    const std::vector<Mark> listed = listedMarks();
    filterButton_->setText(currentOnly_ ? localized("当前页") : localized("全部页面"));
    filterButton_->updateGeometry();
    badge_->setText(decimal(qsizetype(listed.size())));

    // The placeholder and the count line exclude each other: the first needs an empty list, the
    // second a filled one in sign mode.
    empty_->setVisible(listed.empty());
    emptyTitle_->setText(signing ? localized("尚未添加内容") : localized("暂无批注"));
    addedBox_->setVisible(signing && !listed.empty());
    added_->setText(localized("已添加  ") + decimal(qsizetype(listed.size())));

    // Only compared with mark ids to find the active row, never dereferenced, so a null pointer
    // simply matches none.
    const PDFAnnotation* active = s_.activeMark().get();
    // Rows go between the count line and the stretch. With the placeholder at 0 and the count line
    // at 1, the first row lands at 2, the next at 3, and so on in listed order.
    int at = listLayout_->indexOf(addedBox_) + 1;
    for (const Mark& mark : listed) {
        QColor tone = mark.annotation->color();
        // A translucent mark still gets a solid tone in its row.
        tone.setAlphaF(1);
        // Each callback captures its own copy of the mark, because the local vector is gone when
        // the user clicks.
        auto* row = new AnnotationRow(
            mark.tool(), mark.pageNumber, mark.caption(), mark.isEntry(), tone,
            active && mark.id() == active, [this, mark] { s_.jump(mark); },
            [this, mark] { s_.editText(mark); }, [this, mark] { s_.remove(mark); }, list_);
        listLayout_->insertWidget(at++, row);
        // A layout leaves hidden widgets out of its measurements, so the row must be visible
        // before layOutList runs below.
        row->show();
        rows_.append(row);
        rowIds_.append(mark.id());
    }
    layOutList();
}

// Restyles the rows in place, which keeps the scroll position and the widgets. With no active
// mark, or one that the filters leave out, all rows turn inactive and nothing scrolls.
void Inspector::showActive()
{
    const PDFAnnotation* active = s_.activeMark().get();
    AnnotationRow* shown = nullptr;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const bool on = active && rowIds_[i] == active;
        rows_[i]->setActive(on);
        if (on)
            shown = rows_[i];
    }
    if (shown) {
        // Scrolling relies on the row's position, so the layout is brought up to date first.
        // Margins of zero move the view no further than needed.
        layOutList();
        scroll_->ensureWidgetVisible(shown, 0, 0);
    }
}

void Inspector::showExport()
{
    const bool fresh = s_.session().hasNewMarks();
    // Hiding the strip gives its height to the scroll area; the viewport's resize then reaches
    // layOutList through eventFilter.
    exportLine_->setVisible(fresh);
    exportBox_->setVisible(fresh);
}

void Inspector::layOutList()
{
    // The list is as wide as the viewport and as high as its rows take at that width.
    const int width = scroll_->viewport()->width();
    // Drops cached size hints, which may be from before a text or row changed.
    listLayout_->invalidate();
    const int needed = listLayout_->hasHeightForWidth()
                           ? listLayout_->heightForWidth(width)
                           : listLayout_->sizeHint().height();
    // In a viewport 500 high, rows that need 340 give a list of 500 with the stretch filling the
    // rest, and rows that need 820 give 820 and a scroll bar.
    const int height = qMax(scroll_->viewport()->height(), needed);
    list_->resize(width, height);
    // Places the rows immediately. If the size is unchanged, resize sends no event, and showActive
    // needs the positions right away.
    listLayout_->setGeometry(QRect(0, 0, width, height));
}

bool Inspector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layOutList();
    // The event is passed on and not consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void Inspector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.color());
}

// A spontaneous hide comes from the window system, as when the window is minimised, and keeps the
// filter. Otherwise setCurrentOnly rebuilds the list while it is hidden, but only if the filter
// was on.
void Inspector::hideEvent(QHideEvent* event)
{
    // The column was removed: its page filter starts over when it comes back.
    if (!event->spontaneous())
        setCurrentOnly(false);
    QWidget::hideEvent(event);
}

}  // namespace quor
