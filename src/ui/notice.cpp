#include "ui/notice.h"

#include "ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quor {

Notice::Notice(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Notice::setText(const QString& text)
{
    // The same text again changes nothing: asking for a new layout here would make the view,
    // which sets the text whenever it lays out, lay out again without end.
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

QSize Notice::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(13));
    return QSize(qCeil(metrics.horizontalAdvance(text_) + 36), qCeil(metrics.height() + 22));
}

void Notice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Theme::ink.color());
    p.setPen(Theme::onInk.color());
    p.setFont(Theme::font(13));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace quor
