// Icons: the pictures drawn for symbol names ("chevron.down", "doc.on.doc", ...). The table
// (icons.tsv beside this file) maps each name to a bootstrap-icons SVG compiled into the
// program; a picture is tinted in the colour it is drawn in and rendered at the device pixel
// ratio, so icons stay sharp on HiDPI screens.
// A name missing from the table draws nothing and is reported once on the console; the tests
// check that every name the window uses is in the table. Threading: UI thread. Nothing throws.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace quor::Icons {

// Whether the table has a picture for the symbol.
bool has(const QString& symbol);
// Every symbol in the table.
QStringList symbols();
// The symbol drawn in colour, size points square, at the device pixel ratio; a null pixmap
// for an unknown symbol. Cached per symbol, colour, size and ratio.
QPixmap pixmap(const QString& symbol, const QColor& color, qreal size, qreal devicePixelRatio);
// Draws the symbol centred in box, size points square, in colour, at the painter's ratio.
void paint(QPainter& painter, const QString& symbol, const QRectF& box, const QColor& color,
           qreal size);

}  // namespace quor::Icons
