// ThemeLabel: a piece of text drawn in a Theme colour, resolved when painted, so it follows the
// appearance without a palette. One line by default (shrinking to a minimum scale, then cut
// with an ellipsis), or wrapped onto lines with extra spacing between them and an optional
// line limit (the last allowed line then ends in an ellipsis).
// TextBlock is the measuring and drawing behind it, for views that paint text themselves.
// Sizes in points (logical pixels). Threading: UI thread. Nothing throws.
#pragma once

#include "ui/theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

namespace quor {

// Text wrapped into a width: lines break at word boundaries (anywhere inside Chinese runs), a
// new line in the text starts a new line, lineSpacing points are added between lines, and
// at most maxLines lines are kept (0: no limit).
class TextBlock {
public:
    TextBlock(QString text, QFont font, qreal lineSpacing = 0, int maxLines = 0);

    // The height the text takes in width.
    qreal height(qreal width) const;
    // The number of lines the text takes in width, after the limit.
    int lineCount(qreal width) const;
    // Draws the text with its top left at rect's, each line aligned horizontally in rect's
    // width by alignment.
    void draw(QPainter& painter, const QRectF& rect, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft) const;

private:
    struct Laid;
    Laid lay(qreal width) const;

    QString text_;
    QFont font_;
    qreal lineSpacing_;
    int maxLines_;
};

class ThemeLabel : public QWidget {
    Q_OBJECT

public:
    ThemeLabel(const QString& text, const QFont& font, ThemeColor color, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setColor(ThemeColor color);
    // Wraps onto lines (see TextBlock); a wrapped label takes its height from its width.
    void setWrapping(qreal lineSpacing, int maxLines = 0);
    // One-line labels: the smallest scale the font may shrink to before the text is cut.
    void setMinimumScale(qreal scale);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrapping_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    ThemeColor color_;
    bool wrapping_ = false;
    qreal lineSpacing_ = 0;
    int maxLines_ = 0;
    qreal minimumScale_ = 1;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace quor
