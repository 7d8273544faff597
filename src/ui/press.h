// Press: the shared button look. A plain button has no fill until the pointer is over it (then
// the hover fill) or it stands for the current choice (the active fill); a solid one is an ink
// capsule with onInk content that dims slightly under the pointer. Disabled buttons are drawn
// at 32 % opacity, pressed ones at 58 %.
//
// PressButton is the QAbstractButton that paints this look over its whole rectangle (the
// whole rectangle reacts to hover and clicks) and lets subclasses draw their content in the
// foreground colour. Sizes in points. Threading: UI thread. Nothing throws.
#pragma once

#include "ui/theme.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace quor {

struct Press {
    bool active = false;
    bool solid = false;

    struct Look {
        ThemeColor foreground;
        qreal foregroundOpacity;  // of the foreground colour
        std::optional<ThemeColor> fill;
        qreal radius;
    };
    // Foreground, fill and corner radius for the pointer being over the button or not.
    Look look(bool over) const;
    // The opacity of the whole button; the first rule that holds wins.
    qreal opacity(bool enabled, bool pressed, bool over) const;
};

class PressButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PressButton(QWidget* parent = nullptr);

    Press press() const { return press_; }
    void setPress(Press press);
    bool isOver() const { return over_; }

protected:
    // Draws the content in rect with the resolved foreground colour; the painter already
    // carries the button's opacity.
    virtual void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) = 0;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Press press_;
    bool over_ = false;
};

}  // namespace quor
