/*
 * Draws one card of the list and turns mouse input into the callbacks it was given.
 * heightForWidth() adds up the same margins, first line and caption that paintEvent() later lays
 * out, so a change to one must be made in the other. The menu button is a child widget placed by
 * resizeEvent(), and painting reads its position to know where the page text must stop. The hover,
 * press and active flags only affect painting and click detection, never the size.
 */
#include "ui/annotation_row.h"

#include "io/paper_error.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/theme_label.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace quor {

namespace {

constexpr int kOuterX = 9;
constexpr int kOuterY = 5;
constexpr int kInnerX = 14;
constexpr int kInnerY = 16;
constexpr int kLineGap = 11;
constexpr int kItemGap = 7;
constexpr qreal kRadius = 12;
constexpr qreal kIconSlot = 16;
constexpr int kMenuWidth = 20;
constexpr int kMenuHeight = 16;
constexpr int kBar = 2;
constexpr int kBarGap = 11;
constexpr int kCaptionLines = 5;
constexpr qreal kCaptionSpacing = 6;
constexpr ThemeColor kCaptionColor = Theme::pair(0xD6D6D6, 0x373737);

QFont titleFont()
{
    return Theme::font(13, QFont::Medium);
}

QFont pageFont()
{
    return Theme::font(12);
}

// Measuring, line counting and drawing all get their block here, so they agree on font, spacing
// and line limit.
TextBlock captionBlock(const QString& caption)
{
    return TextBlock(caption, Theme::font(14), kCaptionSpacing, kCaptionLines);
}

// The "更多操作" button: the ellipsis in a 20 x 16 frame, opening the row's menu below it.
class MenuButton : public QAbstractButton {
public:
    explicit MenuButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(kMenuWidth, kMenuHeight);
        // A click on the button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(localized("更多操作"));
        setAccessibleName(localized("更多操作"));
        setText(localized("更多操作"));
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.58 : 1);
        Icons::paint(p, QStringLiteral("ellipsis"), rect(), Theme::ink.color(), 14);
    }
};

}  // namespace

AnnotationRow::AnnotationRow(Tool tool, int pageNumber, const QString& caption, bool isEntry,
                             const QColor& tone, bool active, std::function<void()> onJump,
                             std::function<void()> onEdit, std::function<void()> onDelete,
                             QWidget* parent)
    : QWidget(parent), tool_(tool), pageNumber_(pageNumber), caption_(caption), isEntry_(isEntry),
      tone_(tone), active_(active), onJump_(std::move(onJump)), onEdit_(std::move(onEdit)),
      onDelete_(std::move(onDelete))
{
    // Icon and bar are painted opaque, whatever alpha the caller's colour carries.
    tone_.setAlphaF(1);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title(tool) + QLatin1Char(' ') + pageText(pageNumber));

    menuButton_ = new MenuButton(this);
    menu_ = new QMenu(this);
    // The edit entry exists only for editable tools, so menu() may hold one action or two. Both
    // handlers test their callback first because calling an empty std::function throws.
    if (editable(tool))
        connect(menu_->addAction(localized("编辑…")), &QAction::triggered, this, [this] {
            if (onEdit_)
                onEdit_();
        });
    connect(menu_->addAction(localized("删除")), &QAction::triggered, this, [this] {
        if (onDelete_)
            onDelete_();
    });
    connect(menuButton_, &QAbstractButton::clicked, this, [this] {
        // popup() returns at once, so the click handler has ended before a menu action runs. The
        // menu's corner goes 2 units below the button's bottom left.
        menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height() + 2)));
    });
}

QString AnnotationRow::pageText(int pageNumber)
{
    return QStringLiteral("·  ") + localized("第 ")
           + QString::asprintf("%lld", static_cast<long long>(pageNumber)) + localized(" 页");
}

bool AnnotationRow::editable(Tool tool)
{
    return tool == Tool::text || tool == Tool::note;
}

void AnnotationRow::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

qreal AnnotationRow::firstLineHeight() const
{
    // The line must hold both fonts and the menu button, so it is never lower than 16. Rounding up
    // keeps it a whole number for layout, button placement and painting alike.
    const qreal text = qMax(QFontMetricsF(titleFont()).height(), QFontMetricsF(pageFont()).height());
    return std::ceil(qMax<qreal>(text, kMenuHeight));
}

qreal AnnotationRow::captionWidth(int width) const
{
    // At width 254 the margins take 2 * (9 + 14) = 46, leaving 208 for an entry; the bar and its
    // gap take 13 more otherwise, leaving 195. The floor of 1 keeps a very narrow row from giving
    // the text block a zero or negative width.
    const int bar = isEntry_ ? 0 : kBar + kBarGap;
    return qMax<qreal>(1, width - 2 * (kOuterX + kInnerX) - bar);
}

int AnnotationRow::captionLines() const
{
    return captionBlock(caption_).lineCount(captionWidth(width()));
}

int AnnotationRow::heightForWidth(int width) const
{
    const qreal caption = captionBlock(caption_).height(captionWidth(width));
    // With a first line of 19 and a caption of 40 this is 42 + 19 + 11 + 40 = 112.
    return qCeil(2 * (kOuterY + kInnerY) + firstLineHeight() + kLineGap + caption);
}

QSize AnnotationRow::sizeHint() const
{
    // Only a preferred width; the real height is worked out again for the width the layout grants.
    const int width = 254;
    return QSize(width, heightForWidth(width));
}

void AnnotationRow::resizeEvent(QResizeEvent*)
{
    const qreal top = kOuterY + kInnerY;
    // The button ends at the inner right margin, at x 211 in a row 254 wide, and is centred on the
    // first line.
    menuButton_->move(width() - kOuterX - kInnerX - kMenuWidth,
                      qRound(top + (firstLineHeight() - kMenuHeight) / 2));
}

void AnnotationRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY);
    std::optional<ThemeColor> fill;
    // Active is tested first, so the pointer over an active row does not change its fill. With
    // neither flag set no card is painted and the parent's background shows.
    if (active_)
        fill = Theme::active;
    else if (over_)
        fill = Theme::hover;
    if (fill) {
        QPainterPath shape;
        shape.addRoundedRect(card, kRadius, kRadius);
        p.fillPath(shape, fill->color());
    }

    // First line: icon, title, page, (menu button, a child widget).
    const qreal left = card.left() + kInnerX;
    const qreal top = card.top() + kInnerY;
    const qreal lineHeight = firstLineHeight();
    const QColor iconColor = isEntry_ ? Theme::subtle.color() : tone_;
    Icons::paint(p, symbol(tool_), QRectF(left, top, kIconSlot, lineHeight), iconColor, 14);
    qreal x = left + kIconSlot + kItemGap;
    const QString name = title(tool_);
    p.setFont(titleFont());
    p.setPen(Theme::ink.color());
    const qreal nameWidth = QFontMetricsF(titleFont()).horizontalAdvance(name);
    p.drawText(QRectF(x, top, nameWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nameWidth + kItemGap;
    // The page text ends one gap before the menu button and is elided to fit; a long title in a
    // narrow row can leave no room, and then it is left out.
    const qreal pageRoom = menuButton_->x() - kItemGap - x;
    if (pageRoom > 0) {
        p.setFont(pageFont());
        p.setPen(Theme::subtle.color());
        const QString page =
            QFontMetricsF(pageFont()).elidedText(pageText(pageNumber_), Qt::ElideRight, pageRoom);
        p.drawText(QRectF(x, top, pageRoom, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, page);
    }

    // Second line: the colour bar and the caption.
    const qreal captionTop = top + lineHeight + kLineGap;
    const TextBlock caption = captionBlock(caption_);
    // Uses the same width as heightForWidth(), so the wrapped lines fit the height the layout was
    // given.
    const qreal captionHeight = caption.height(captionWidth(width()));
    qreal captionLeft = left;
    if (!isEntry_) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left, captionTop, kBar, captionHeight), kBar / 2.0, kBar / 2.0);
        p.fillPath(bar, tone_);
        captionLeft += kBar + kBarGap;
    }
    caption.draw(p, QRectF(captionLeft, captionTop, captionWidth(width()), captionHeight),
                 kCaptionColor.color());
}

void AnnotationRow::enterEvent(QEnterEvent* event)
{
    over_ = true;
    update();
    QWidget::enterEvent(event);
}

void AnnotationRow::leaveEvent(QEvent* event)
{
    over_ = false;
    update();
    QWidget::leaveEvent(event);
}

void AnnotationRow::mousePressEvent(QMouseEvent* event)
{
    // Remembers whether the press began here with the left button; a press with another button
    // clears the flag.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void AnnotationRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click, even if the press began inside.
    const bool click = pressed_ && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    pressed_ = false;
    // The flag is reset before the callback, and no member is touched after it returns.
    if (click && onJump_)
        onJump_();
}

}  // namespace quor
