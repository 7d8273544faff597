/*
 * Shows a row of segments and reports clicks without acting on them. A click emits chosen(value),
 * and the highlight moves when the owner answers with setCurrent. items_ and buttons_ run in
 * parallel, so index i means the same choice in both.
 */
#include "ui/segmented_picker.h"

#include "ui/press.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {

class Segment : public PressButton {
public:
    Segment(const QString& title, QWidget* parent) : PressButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Measured with the regular font from setItems, although the active title is painted bolder,
    // so widths do not shift with the choice. The height of 26 plus margins of 2 above and below
    // makes 30.
    QSize sizeHint() const override
    {
        return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + 24, 26);
    }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override
    {
        QFont f = Theme::font(13, press().active ? QFont::DemiBold : QFont::Normal);
        painter.setFont(f);
        painter.setPen(foreground);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

}  // namespace

SegmentedPicker::SegmentedPicker(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Deleting a button also takes it out of the layout. current_ is kept, so a choice set before the
// items still marks its segment.
void SegmentedPicker::setItems(const std::vector<Item>& items)
{
    for (PressButton* button : buttons_)
        delete button;
    buttons_.clear();
    items_ = items;
    for (const Item& item : items_) {
        auto* button = new Segment(item.title, this);
        button->setFont(Theme::font(13));
        button->setPress({item.value == current_, false});
        // Copied for the lambda, which outlives this loop's item reference.
        const int value = item.value;
        connect(button, &QAbstractButton::clicked, this, [this, value] { emit chosen(value); });
        layout()->addWidget(button);
        buttons_.push_back(button);
    }
    updateGeometry();
}

// Emits nothing, so an owner may call it from its chosen handler without a loop. A value that no
// item has leaves no segment active.
void SegmentedPicker::setCurrent(int value)
{
    current_ = value;
    for (std::size_t i = 0; i < items_.size(); ++i)
        buttons_[i]->setPress({items_[i].value == value, false});
}

PressButton* SegmentedPicker::button(int value) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].value == value)
            return buttons_[i];
    return nullptr;
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(track, Theme::track.color());
}

}  // namespace quor
