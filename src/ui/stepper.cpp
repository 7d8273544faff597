/*
 * Two buttons on one painted plate that propose a new number but do not store it. A click emits
 * stepped() with the clamped result; value_ changes in setValue(), which the owner must call, or
 * the next click proposes the same number again. refresh() then enables or disables the buttons to
 * match.
 */
#include "ui/stepper.h"

#include "io/paper_error.h"
#include "ui/icons.h"
#include "ui/press.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {

constexpr int kHalfWidth = 26;
constexpr int kHeight = 24;
constexpr qreal kRadius = 7;

class StepButton : public PressButton {
public:
    StepButton(const QString& symbol, const QString& title, QWidget* parent)
        : PressButton(parent), symbol_(symbol)
    {
        setAccessibleName(title);
        setFixedSize(kHalfWidth, kHeight);
        // While the button is held down, each repeat counts as a click and emits stepped() again.
        setAutoRepeat(true);
    }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override
    {
        Icons::paint(painter, symbol_, rect, foreground, 11);
    }

private:
    QString symbol_;
};

}  // namespace

// A maximum below the minimum is raised to it, which leaves both buttons disabled, and a step
// below 1 becomes 1.
Stepper::Stepper(const QString& title, int minimum, int maximum, int step, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(qMax(minimum, maximum)), step_(qMax(1, step)),
      value_(minimum)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    down_ = new StepButton(QStringLiteral("minus"), localized("减小"), this);
    up_ = new StepButton(QStringLiteral("plus"), localized("增大"), this);
    row->addWidget(down_);
    row->addWidget(up_);
    connect(down_, &QAbstractButton::clicked, this, [this] {
        // The last step may be shorter: with minimum 8, step 5 and value 10, the result is 8, not
        // 5.
        if (value_ > minimum_)
            emit stepped(qMax(minimum_, value_ - step_));
    });
    connect(up_, &QAbstractButton::clicked, this, [this] {
        if (value_ < maximum_)
            emit stepped(qMin(maximum_, value_ + step_));
    });
    refresh();
}

QAbstractButton* Stepper::downButton() const
{
    return down_;
}

QAbstractButton* Stepper::upButton() const
{
    return up_;
}

void Stepper::setValue(int value)
{
    value = qBound(minimum_, value, maximum_);
    if (value_ == value)
        return;
    // Stored without emitting stepped(), so an owner that writes the value back from its slot
    // causes no loop.
    value_ = value;
    refresh();
}

void Stepper::refresh()
{
    down_->setEnabled(value_ > minimum_);
    up_->setEnabled(value_ < maximum_);
}

QSize Stepper::sizeHint() const
{
    return QSize(2 * kHalfWidth, kHeight);
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(shape, Theme::floating.color());
    p.setPen(QPen(Theme::edge.color(), 1));
    p.drawPath(shape);
    // The divider is centred on the seam between the buttons at x = 26 and stops 5 short of the
    // top and bottom edges.
    p.fillRect(QRectF(kHalfWidth - 0.5, 5, 1, height() - 10), Theme::edge.color());
}

}  // namespace quor
