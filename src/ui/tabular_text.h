// Tabular digits: text whose digits all take the advance of the widest digit, so a changing
// number (a page number, a zoom percentage) keeps its width and does not jitter. Other
// characters keep their own advance. Qt 6.4 cannot switch on the font's tabular-figures
// feature, so the digits are placed one by one.
// Sizes in points (logical pixels). Threading: UI thread. Nothing throws.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace quor::TabularText {

// The advance of the text with tabular digits.
qreal width(const QString& text, const QFont& font);
// Draws the text on one line in the painter's pen, aligned in rect (horizontal: left, centre
// or right; always centred vertically).
void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
          Qt::Alignment alignment = Qt::AlignCenter);

}  // namespace quor::TabularText
