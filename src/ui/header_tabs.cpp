/*
 * Draws a row of tabs over a track and moves one highlight rectangle between them. A click changes
 * nothing here directly: it asks the Workspace to switch, and the check marks and highlight follow
 * when modeChanged arrives. The rectangle is written by the running animation, by the mode handler
 * and by the resize handler, and is read when the row paints. Both handlers stop the animation
 * before they set it, or a later tick would overwrite their value. The tabs are child widgets, so
 * their text is painted over the highlight.
 */
#include "ui/header_tabs.h"

#include "ui/icons.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace quor {

namespace {

// The selected tab's capsule.
constexpr ThemeColor kHighlight = Theme::pair(0x424242, 0xFFFFFF);
constexpr qreal kIconSize = 15;
constexpr qreal kIconGap = 7;
constexpr qreal kTextSize = 13.5;

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

// --- One tab ------------------------------------------------------------------------------------

ModeTab::ModeTab(Mode mode, QWidget* parent) : QAbstractButton(parent), mode_(mode)
{
    // Needed for setChecked to take effect; otherwise no tab could be drawn as selected.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(title(mode));
    setAccessibleName(title(mode));
    setText(shortTitle(mode));
}

QString ModeTab::shortTitle(Mode mode)
{
    switch (mode) {
    case Mode::organize:
        return QCoreApplication::translate("Quor", "页面");
    case Mode::sign:
        return QCoreApplication::translate("Quor", "填写签字");
    // These two have no shorter text and fall through to the full title.
    case Mode::read:
    case Mode::annotate:
        break;
    }
    return title(mode);
}

void ModeTab::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    update();
}

bool ModeTab::hitButton(const QPoint& pos) const
{
    // The corners outside the rounded ends do not take clicks, though they lie inside the widget.
    return capsule(QRectF(rect())).contains(QPointF(pos));
}

void ModeTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = isChecked() ? Theme::ink.color() : Theme::subtle.color();
    const QFont font = Theme::font(kTextSize, isChecked() ? QFont::DemiBold : QFont::Normal);
    // The selected tab uses a heavier font, so its text is measured with that font and centred
    // afresh.
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal contentWidth = compact_ ? textWidth : kIconSize + kIconGap + textWidth;
    // Icon and text are centred as one block. In a tab 100 wide with text 54 wide, the block is 15
    // + 7 + 54 = 76 and starts at 12; compact, the text alone starts at 23.
    qreal x = (width() - contentWidth) / 2;
    if (!compact_) {
        Icons::paint(p, symbol(mode_), QRectF(x, 0, kIconSize, height()), color, kIconSize);
        x += kIconSize + kIconGap;
    }
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// --- The row ------------------------------------------------------------------------------------

ModeTabs::ModeTabs(Workspace& s, QWidget* parent)
    : QWidget(parent), s_(s), slide_(new QVariantAnimation(this))
{
    setFixedHeight(kHeight);
    // The index in tabs_ is also the position tabRect works with, so both follow the order of
    // kAllModes, which must fit the four slots.
    for (size_t i = 0; i < kAllModes.size(); ++i) {
        const Mode mode = kAllModes[i];
        auto* tab = new ModeTab(mode, this);
        connect(tab, &QAbstractButton::clicked, this, [this, mode] { s_.switchMode(mode); });
        tabs_[i] = tab;
    }

    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    // The last point has to be (1, 1) for the slide to finish exactly on its end value.
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    slide_->setEasingCurve(easeInOut);
    slide_->setDuration(kAnimationMilliseconds);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlight_ = value.toRectF();
        update();
    });

    connect(&s, &Workspace::modeChanged, this, &ModeTabs::followMode);
    for (ModeTab* tab : tabs_)
        tab->setChecked(tab->mode() == s_.mode());
    // Uses the width the row has so far; resizeEvent works it out again when the width changes.
    highlight_ = selectedRect();
}

ModeTab* ModeTabs::tab(Mode mode) const
{
    for (ModeTab* tab : tabs_)
        if (tab->mode() == mode)
            return tab;
    return nullptr;
}

bool ModeTabs::sliding() const
{
    return slide_->state() == QAbstractAnimation::Running;
}

void ModeTabs::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    for (ModeTab* tab : tabs_)
        tab->setCompact(compact);
}

QRectF ModeTabs::tabRect(int position) const
{
    const int count = int(tabs_.size());
    const qreal inner = width() - 2 * kPadding;
    const qreal tabWidth = (inner - kSpacing * (count - 1)) / count;
    return QRectF(kPadding + position * (tabWidth + kSpacing), (height() - kTabHeight) / 2.0,
                  tabWidth, kTabHeight);
}

QRectF ModeTabs::selectedRect() const
{
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->mode() == s_.mode())
            return tabRect(int(i));
    // With no matching tab the rectangle is empty, and paintEvent then draws no highlight.
    return {};
}

void ModeTabs::followMode()
{
    for (ModeTab* tab : tabs_)
        tab->setChecked(tab->mode() == s_.mode());
    slide_->stop();
    const QRectF target = selectedRect();
    // A hidden row has no slide to show, and an empty rectangle gives no place to slide from, so
    // the highlight jumps.
    if (!isVisible() || highlight_.isEmpty()) {
        highlight_ = target;
        update();
        return;
    }
    // Starts from where the highlight is now, so a mode change during a slide carries on without a
    // jump back.
    slide_->setStartValue(highlight_);
    slide_->setEndValue(target);
    slide_->start();
}

void ModeTabs::resizeEvent(QResizeEvent*)
{
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const QRectF r = tabRect(int(i));
        const int left = qRound(r.left());
        // The width comes from two rounded edges, not from a rounded width, so errors do not add
        // up along the row. At 440 the first tab spans 4 to 111 and the second 113 to 219, which
        // keeps the space of 2.
        tabs_[i]->setGeometry(left, qRound(r.top()), qRound(r.right()) - left, kTabHeight);
    }
    // A new width moves the tabs at once; only a change of mode slides.
    slide_->stop();
    highlight_ = selectedRect();
}

void ModeTabs::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(capsule(QRectF(rect())), Theme::track.color());
    if (!highlight_.isEmpty())
        p.fillPath(capsule(highlight_), kHighlight.color());
}

}  // namespace quor
