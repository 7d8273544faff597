// Action: the shared icon button, optionally with its title beside the icon. The icon sits in a
// slot 18 points wide; with the title the row is icon, 6 points, title (13 points, semibold
// when active or solid). Horizontal padding 8 without the title, 14 with it when solid, 9
// otherwise; 34 points high when solid, 33 otherwise. The title is also the tooltip and the
// accessible name. Drawn with the Press look. Threading: UI thread.
#pragma once

#include "ui/press.h"

#include <QString>

#include <functional>

namespace quor {

class Action : public PressButton {
    Q_OBJECT

public:
    struct Options {
        bool label = false;
        bool active = false;
        bool solid = false;
        qreal size = 15;
    };

    Action(const QString& title, const QString& symbol, Options options,
           std::function<void()> action = {}, QWidget* parent = nullptr);
    Action(const QString& title, const QString& symbol, std::function<void()> action = {},
           QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& symbol() const { return symbol_; }
    const Options& options() const { return options_; }

    void setTitle(const QString& title);
    void setSymbol(const QString& symbol);
    void setActive(bool active);
    // Shows or hides the title beside the icon (the button's width follows).
    void setLabel(bool label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override;

private:
    qreal padding() const;
    QFont labelFont() const;

    QString title_;
    QString symbol_;
    Options options_;
};

}  // namespace quor
