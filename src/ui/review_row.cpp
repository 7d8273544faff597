/*
 * Paints one checkable row for a page: check box, thumbnail and a block of up to three text lines.
 * QAbstractButton keeps the ticked state and reports toggles; the row itself stores the page's
 * data and the image it was given. paintEvent moves a running x from left to right, then measures
 * the text block before drawing it so that it sits centred in the row.
 */
#include "ui/review_row.h"

#include "io/paper_error.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {
constexpr qreal kPadding = 10;
constexpr qreal kBox = 16;
constexpr QSizeF kThumb(69, 76);
constexpr qreal kGap = 15;

// Draws text with its left edge at x and its vertical centre at y; answers its width.
qreal drawText(QPainter& p, qreal x, qreal y, const QString& text, const QFont& font,
               const QColor& color)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    p.setFont(font);
    p.setPen(color);
    // The 2 extra points leave room for rounding, so the last glyph is not clipped. The width
    // returned leaves them out, which keeps the gaps that callers add exact.
    p.drawText(QRectF(x, y - metrics.height() / 2, width + 2, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return width;
}
}  // namespace

ReviewRow::ReviewRow(const ReviewPage& page, const QImage& thumbnail, QWidget* parent)
    : QAbstractButton(parent), page_(page), thumbnail_(thumbnail)
{
    setCheckable(true);
    // Rows start ticked; the owner unticks an excluded page after creating its row.
    setChecked(true);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(localized("第 ") + QString::number(page.index + 1) + localized(" 页"));
}

void ReviewRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal mid = height() / 2.0;
    qreal x = kPadding;

    // The check box.
    const QRectF box(x, mid - kBox / 2, kBox, kBox);
    QPainterPath shape;
    // The half-point inset keeps the 1 point outline inside the box, as a pen paints half its
    // width on either side of the path.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (isChecked()) {
        p.fillPath(shape, Theme::pageSelection.color());
        Icons::paint(p, QStringLiteral("checkmark"), box, Qt::white, 12);
    } else {
        p.fillPath(shape, Theme::floating.color());
        p.setPen(QPen(Theme::subtle.color(), 1));
        p.drawPath(shape);
    }
    x += kBox + 10;

    // The label, dimmed when unticked.
    p.setOpacity(isChecked() ? 1.0 : 0.55);
    if (!thumbnail_.isNull()) {
        // Fits the image into 69 by 76 without distortion: one of 96 by 128 becomes 57 by 76 and
        // is then moved in by (69 - 57) / 2 = 6 to sit in the middle.
        QSizeF size = QSizeF(thumbnail_.size()).scaled(kThumb, Qt::KeepAspectRatio);
        const QRectF image(x + (kThumb.width() - size.width()) / 2, mid - size.height() / 2,
                           size.width(), size.height());
        p.drawImage(image, thumbnail_);
    }
    // Advances even without a thumbnail, so the text starts at 36 + 69 + 15 = 120 in each row.
    x += kThumb.width() + kGap;

    const QFont title = Theme::font(14, QFont::DemiBold);
    const QFont body = Theme::font(13);
    const QFont small = Theme::font(12);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal bodyHeight = QFontMetricsF(body).height();
    const qreal smallHeight = QFontMetricsF(small).height();
    const bool existing = page_.existing >= 1;
    const bool counts = page_.notes >= 1 || page_.ink >= 1;
    // This sum must match the steps of y below, or the block is no longer centred. With line
    // heights of 20, 18 and 16 and both optional lines present it is 20 + 24 + 22 = 66, so the
    // text starts 33 above the middle.
    qreal total = titleHeight;
    if (existing)
        total += 6 + bodyHeight;
    if (counts)
        total += 6 + smallHeight;
    qreal y = mid - total / 2;

    const QString number = localized("第 ") + QString::number(page_.index + 1) + localized(" 页");
    const qreal numberWidth = drawText(p, x, y + titleHeight / 2, number, title, Theme::ink.color());
    // Placed by the measured width of the page number, so the gap stays 10 for one digit or
    // several.
    drawText(p, x + numberWidth + 10, y + titleHeight / 2,
             localized("新增 ") + QString::number(page_.added) + localized(" 处"), body,
             Theme::subtle.color());
    y += titleHeight;
    if (existing) {
        y += 6;
        drawText(p, x, y + bodyHeight / 2,
                 localized("含 ") + QString::number(page_.existing) + localized(" 条原有批注"), body,
                 Theme::pageSelection.color());
        y += bodyHeight;
    }
    if (counts) {
        y += 6;
        const qreal centre = y + smallHeight / 2;
        qreal cx = x;
        // Draws an icon with its text at cx and moves cx past both plus a gap of 12. The second
        // label therefore follows the first, or starts at x when there are no notes.
        const auto label = [&](const char* symbol, const QString& text) {
            Icons::paint(p, QString::fromLatin1(symbol), QRectF(cx, centre - 7, 14, 14),
                         Theme::subtle.color(), 12);
            cx += 14 + 4;
            cx += drawText(p, cx, centre, text, small, Theme::subtle.color()) + 12;
        };
        if (page_.notes >= 1)
            label("note.text", localized("便签 ") + QString::number(page_.notes));
        if (page_.ink >= 1)
            label("signature", localized("笔迹 ") + QString::number(page_.ink));
    }
}

}  // namespace quor
