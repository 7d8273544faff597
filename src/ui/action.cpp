/*
 * Lays out and paints an icon button whose look depends on its options. The setters keep the
 * title, symbol and options current and ask for a new layout where the width may change.
 * sizeHint() and paintContent() both take their measures from padding() and labelFont(), so the
 * space reserved matches what is drawn.
 */
#include "ui/action.h"

#include "ui/icons.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace quor {

namespace {
constexpr qreal kIconSlot = 18;
constexpr qreal kLabelGap = 6;
}  // namespace

Action::Action(const QString& title, const QString& symbol, Options options,
               std::function<void()> action, QWidget* parent)
    : PressButton(parent), symbol_(symbol), options_(options)
{
    setPress({options.active, options.solid});
    setTitle(title);
    // An empty std::function throws when called, so it is never connected. With the button as
    // context, the connection ends when the button is destroyed.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Action::Action(const QString& title, const QString& symbol, std::function<void()> action,
               QWidget* parent)
    : Action(title, symbol, Options{}, std::move(action), parent)
{
}

void Action::setTitle(const QString& title)
{
    // The translated text is what is stored, so title() returns the translation and not the key
    // passed in.
    title_ = QCoreApplication::translate("Quor", title.toUtf8().constData());
    setToolTip(title_);
    setAccessibleName(title_);
    setText(title_);
    updateGeometry();
    update();
}

void Action::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void Action::setActive(bool active)
{
    if (options_.active == active)
        return;
    options_.active = active;
    setPress({active, options_.solid});
    // The active state switches the title to semibold, which can change its width, so the layout
    // must ask for the size again.
    updateGeometry();
}

void Action::setLabel(bool label)
{
    if (options_.label == label)
        return;
    options_.label = label;
    updateGeometry();
    update();
}

qreal Action::padding() const
{
    if (!options_.label)
        return 8;
    return options_.solid ? 14 : 9;
}

QFont Action::labelFont() const
{
    return Theme::font(13, options_.active || options_.solid ? QFont::DemiBold : QFont::Normal);
}

QSize Action::sizeHint() const
{
    // A solid button with a title 60 wide gives 2 * 14 + 18 + 6 + 60 = 112.
    qreal width = 2 * padding() + kIconSlot;
    if (options_.label)
        width += kLabelGap + QFontMetricsF(labelFont()).horizontalAdvance(title_);
    return QSize(qCeil(width), options_.solid ? 34 : 33);
}

void Action::paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground)
{
    const qreal left = rect.left() + padding();
    const QRectF slot(left, rect.top(), kIconSlot, rect.height());
    Icons::paint(painter, symbol_, slot, foreground, options_.size);
    if (options_.label) {
        painter.setFont(labelFont());
        painter.setPen(foreground);
        // The title gets what is left between the icon gap and the right padding: at width 112 it
        // starts at 38 and has 60.
        const QRectF text(slot.right() + kLabelGap, rect.top(),
                          rect.right() - padding() - slot.right() - kLabelGap, rect.height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title_);
    }
}

}  // namespace quor
