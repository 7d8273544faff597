/*
 * Measures and paints one line of text with each digit in a slot as wide as the font's widest
 * digit. Both functions gather the characters between digits into runs, so that kerning and
 * shaping inside a run survive, and end a run at each digit. width and draw must split the text
 * alike, because draw aligns by the total that width returns.
 */
#include "ui/tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quor::TabularText {

namespace {

qreal digitAdvance(const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

qreal width(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal digit = digitAdvance(metrics);
    qreal total = 0;
    QString run;
    for (QChar c : text) {
        if (isDigit(c)) {
            total += metrics.horizontalAdvance(run) + digit;
            run.clear();
        } else {
            run += c;
        }
    }
    return total + metrics.horizontalAdvance(run);
}

void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
          Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const qreal digit = digitAdvance(metrics);
    const qreal total = width(text, font);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - total) / 2;
    // Centres ascent plus descent in the rect: height 20, ascent 12 and descent 4 put the baseline
    // 14 below the top.
    const qreal baseline =
        rect.top() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();

    painter.save();
    painter.setFont(font);
    QString run;
    // Draws the pending run and moves x past it, so it must run before each digit and once after
    // the loop.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        painter.drawText(QPointF(x, baseline), run);
        x += metrics.horizontalAdvance(run);
        run.clear();
    };
    for (QChar c : text) {
        if (!isDigit(c)) {
            run += c;
            continue;
        }
        flush();
        const qreal own = metrics.horizontalAdvance(c);
        // A narrower digit is centred in its slot: own 6 in a slot of 8 shifts it by 1, while x
        // still moves by 8.
        painter.drawText(QPointF(x + (digit - own) / 2, baseline), QString(c));
        x += digit;
    }
    flush();
    painter.restore();
}

}  // namespace quor::TabularText
