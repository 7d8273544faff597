/*
 * Paints its whole rectangle in one theme colour, looked up afresh at every paint.
 */
#include "ui/theme_fill.h"

#include <QPainter>

namespace quor {

ThemeFill::ThemeFill(ThemeColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {}

void ThemeFill::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colour_.color());
}

}  // namespace quor
