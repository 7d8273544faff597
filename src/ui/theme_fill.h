// ThemeFill: a plain area filled with one Theme colour, resolved when painted (the desk behind
// a preview or a list, for example). Threading: UI thread.
#pragma once

#include "ui/theme.h"

#include <QWidget>

namespace quor {

class ThemeFill : public QWidget {
    Q_OBJECT

public:
    explicit ThemeFill(ThemeColor colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor colour_;
};

}  // namespace quor
