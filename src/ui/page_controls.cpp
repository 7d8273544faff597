/*
 * Lays out a capsule-shaped bar for turning pages and changing the zoom. Clicks call the
 * Workspace, and its signals bring the page count and index back to the pager through followPage.
 * The zoom label takes another path: no signal connected here feeds it, so it changes only when
 * setScale is called. The bar's height is fixed, while its width comes from the layout.
 */
#include "ui/page_controls.h"

#include "canvas/canvas_geometry.h"
#include "ui/action.h"
#include "ui/line.h"
#include "ui/menu_style.h"
#include "ui/pager.h"
#include "ui/tabular_text.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace quor {

// The zoom menu's label: the percentage in a 52 x 30 box, borderless, no indicator; a press
// opens the menu under it.
class ZoomMenuButton : public QAbstractButton {
public:
    explicit ZoomMenuButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(52, 30);
        // Pressing the label leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor color = Theme::ink.color();
        if (isDown())
            color.setAlphaF(0.58f);
        p.setPen(color);
        TabularText::draw(p, rect(), text(), Theme::font(13));
    }
};

PageControls::PageControls(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(kHeight);

    pager_ = new Pager(s.pageIndex(), s.count(), [this](int index) { s_.go(index); }, this);
    zoomOut_ = new Action(QStringLiteral("缩小（⌘−）"), QStringLiteral("minus"),
                          Action::Options{.size = 13},
                          [this] { s_.zoomBy(Workspace::zoomOutStep); }, this);
    zoomButton_ = new ZoomMenuButton(this);
    zoomIn_ = new Action(QStringLiteral("放大（⌘+）"), QStringLiteral("plus"),
                         Action::Options{.size = 13}, [this] { s_.zoomBy(Workspace::zoomInStep); },
                         this);
    fit_ = new Action(QStringLiteral("适合整页"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
                      Action::Options{.size = 14}, [this] { s_.setZoom(std::nullopt); }, this);

    zoomMenu_ = new QMenu(this);
    styleMenu(*zoomMenu_);
    zoomMenu_->addAction(QCoreApplication::translate("Quor", "适合整页"), this,
                         [this] { s_.setZoom(std::nullopt); });
    // Dividing by 100.0 keeps the fraction: 75 becomes 0.75, where integer division would give 0.
    // Each action captures its own copy of percent, which outlives the loop.
    for (int percent : kZoomMenuPercentages)
        zoomMenu_->addAction(QStringLiteral("%1%").arg(qint64(percent)), this,
                             [this, percent] { s_.setZoom(percent / 100.0); });
    connect(zoomButton_, &QAbstractButton::pressed, this, [this] {
        // Cleared before the menu opens, so the label is not drawn dimmed while the menu is up.
        zoomButton_->setDown(false);
        popUpMenu(*zoomMenu_, *zoomButton_);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 0, 7, 0);
    row->setSpacing(5);
    row->addWidget(pager_, 0, Qt::AlignVCenter);
    row->addWidget(new Line(true, 17, 6, this), 0, Qt::AlignVCenter);
    row->addWidget(zoomOut_, 0, Qt::AlignVCenter);
    row->addWidget(zoomButton_, 0, Qt::AlignVCenter);
    row->addWidget(zoomIn_, 0, Qt::AlignVCenter);
    row->addWidget(new Line(true, 17, 5, this), 0, Qt::AlignVCenter);
    row->addWidget(fit_, 0, Qt::AlignVCenter);

    // The count goes in before the index, so a page index from a longer document never meets the
    // old, smaller count.
    const auto followPage = [this] {
        pager_->setCount(s_.count());
        pager_->setIndex(s_.pageIndex());
        // More or fewer digits change the bar's width, and the window places the bar.
        updateGeometry();
    };
    connect(&s, &Workspace::pageIndexChanged, this, followPage);
    connect(&s, &Workspace::pagesChanged, this, followPage);
    connect(&s, &Workspace::sessionChanged, this, followPage);
    // Gives the label its first text, from the initial scale_.
    setScale(scale_);
}

QAbstractButton* PageControls::zoomMenuButton() const
{
    return zoomButton_;
}

// Scales that produce the same label leave the button untouched. The button's box is fixed, so a
// new label, unlike a new page count, does not change the bar's width.
void PageControls::setScale(qreal scale)
{
    scale_ = scale;
    const QString label = zoomLabel(scale);
    if (zoomButton_->text() != label) {
        zoomButton_->setText(label);
        zoomButton_->update();
    }
}

QSize PageControls::sizeHint() const
{
    return QSize(layout()->sizeHint().width(), kHeight);
}

void PageControls::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, 0, width(), kHeight);
    QPainterPath fill;
    // A radius of half the height turns both ends into half circles.
    fill.addRoundedRect(capsule, kHeight / 2.0, kHeight / 2.0);
    p.fillPath(fill, Theme::floating.color());
    // The border is stroked inside the capsule.
    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    // A pen 1 wide reaches 0.5 to each side of its path, so the inset puts its outer edge on the
    // capsule's edge. The radius shrinks by the same 0.5, which keeps both curves on the same
    // centres.
    QPainterPath border;
    border.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    p.setPen(QPen(Theme::ink.opacity(0.07).color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(border);
}

}  // namespace quor
