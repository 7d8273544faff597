/*
 * Wraps, measures and paints text for widgets. TextBlock lays its text out anew on each call, so
 * height, lineCount and draw agree for the same width and nothing cached can go stale. A wrapping
 * ThemeLabel builds a temporary TextBlock with the same settings for measuring and for painting,
 * while a one-line label works from font metrics directly.
 */
#include "ui/theme_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <vector>

namespace quor {

// The result of one layout pass. Each row's top is relative to the top of the block, and rows stay
// empty for empty text, which gives height 0 and no lines.
struct TextBlock::Laid {
    struct Row {
        QString text;
        qreal top;
    };
    std::vector<Row> rows;
    qreal lineHeight = 0;
    qreal ascent = 0;
    qreal height = 0;
};

TextBlock::TextBlock(QString text, QFont font, qreal lineSpacing, int maxLines)
    : text_(std::move(text)), font_(std::move(font)), lineSpacing_(lineSpacing), maxLines_(maxLines)
{
    // QTextLayout breaks lines at the line separator, not at a newline character; lay relies on
    // this replacement when it strips separators.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

TextBlock::Laid TextBlock::lay(qreal width) const
{
    Laid laid;
    const QFontMetricsF metrics(font_);
    laid.lineHeight = metrics.height();
    laid.ascent = metrics.ascent();
    if (text_.isEmpty())
        return laid;
    width = qMax<qreal>(width, 1);

    QTextLayout layout(text_, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // With maxLines_ 2 this holds on the second line, and only if text remains after it; a
        // line that reaches the end of the text is kept as it is.
        if (maxLines_ > 0 && int(laid.rows.size()) == maxLines_ - 1 && end < text_.size()) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            QString rest = text_.mid(start);
            // Later line breaks turn into spaces, so the rest reads as one line. It is cut only
            // when too wide: "a", newline, "b" with a limit of 1 shows "a b" if that fits.
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            laid.rows.push_back({metrics.elidedText(rest.simplified(), Qt::ElideRight, width), top});
            break;
        }
        QString text = text_.mid(start, end - start);
        text.remove(QChar::LineSeparator);
        laid.rows.push_back({text, top});
        // Rows advance by the font's own line height, not the laid-out line's, which keeps them
        // evenly spaced.
        top += laid.lineHeight + lineSpacing_;
    }
    layout.endLayout();
    const qreal n = qreal(laid.rows.size());
    // Spacing counts only between rows: 3 rows of 18 with spacing 4 take 54 + 8 = 62.
    laid.height = n > 0 ? n * laid.lineHeight + (n - 1) * lineSpacing_ : 0;
    return laid;
}

qreal TextBlock::height(qreal width) const
{
    return lay(width).height;
}

int TextBlock::lineCount(qreal width) const
{
    return int(lay(width).rows.size());
}

void TextBlock::draw(QPainter& painter, const QRectF& rect, const QColor& color,
                     Qt::Alignment alignment) const
{
    const Laid laid = lay(rect.width());
    painter.save();
    painter.setFont(font_);
    painter.setPen(color);
    for (const Laid::Row& row : laid.rows) {
        const QRectF line(rect.left(), rect.top() + row.top, rect.width(), laid.lineHeight);
        // Only the horizontal part of the alignment is used; the block starts at the top of rect
        // whatever vertical flag is passed.
        painter.drawText(line, int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter
                                   | Qt::TextSingleLine,
                         row.text);
    }
    painter.restore();
}

ThemeLabel::ThemeLabel(const QString& text, const QFont& font, ThemeColor color, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), color_(color)
{
    // Clicks on the label reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ThemeLabel::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void ThemeLabel::setColor(ThemeColor color)
{
    color_ = color;
    update();
}

void ThemeLabel::setWrapping(qreal lineSpacing, int maxLines)
{
    // Nothing in this class turns wrapping off again. The height-for-width flag in the policy is
    // what makes a layout call heightForWidth.
    wrapping_ = true;
    lineSpacing_ = lineSpacing;
    maxLines_ = maxLines;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void ThemeLabel::setMinimumScale(qreal scale)
{
    minimumScale_ = qBound<qreal>(0.1, scale, 1);
    updateGeometry();
}

void ThemeLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QSize ThemeLabel::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    if (wrapping_) {
        // Prefers the width of the whole text on one line, at least 40; the height still counts
        // the line breaks in the text.
        const int width = qMax(40, qCeil(metrics.horizontalAdvance(QString(text_).replace('\n', ' '))));
        return QSize(width, heightForWidth(width));
    }
    return QSize(qCeil(metrics.horizontalAdvance(text_)), qCeil(metrics.height()));
}

QSize ThemeLabel::minimumSizeHint() const
{
    if (wrapping_)
        return QSize(0, 0);
    const QSize hint = sizeHint();
    // Lets a layout squeeze the label as far as painting can shrink the font: hint 100 at scale
    // 0.8 gives 80. The height stays that of the full-size font.
    return QSize(qCeil(hint.width() * minimumScale_), hint.height());
}

int ThemeLabel::heightForWidth(int width) const
{
    if (!wrapping_)
        return sizeHint().height();
    return qCeil(TextBlock(text_, font_, lineSpacing_, maxLines_).height(width));
}

void ThemeLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    if (wrapping_) {
        TextBlock(text_, font_, lineSpacing_, maxLines_).draw(p, r, color_.color(), alignment_);
        return;
    }
    QFont font = font_;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text_);
    if (natural > r.width() && natural > 0) {
        // Shrink to fit, down to the minimum scale, before cutting.
        const qreal scale = qMax(minimumScale_, r.width() / natural);
        // Natural width 120 in 90 asks for 0.75; a minimum of 0.8 wins, so 20 pixels become 16 and
        // the elision below cuts the rest. The font must be sized in pixels, as Theme::font does,
        // since pixelSize() is -1 for one sized in points.
        font.setPixelSize(qMax(1, int(font_.pixelSize() * scale)));
    }
    // Measured again because the font may have shrunk; text that now fits passes through
    // elidedText unchanged.
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(color_.color());
    p.drawText(r, int(alignment_) | Qt::TextSingleLine,
               metrics.elidedText(text_, Qt::ElideRight, r.width()));
}

}  // namespace quor
