// SigningDraft: what the fill-and-sign panel prepares before it is put on a page: a line of
// text and its size, a hand-drawn signature, the greatest width of a placed signature and the
// writing colour.
//
// Observation: one change signal per stored property, emitted only when a setter really
// changes the value (text by string equality, numbers exactly, strokes point by point with
// exact coordinates). `ink` is derived from `writingColor` and shares its signal.
// Strokes are in the signature pad's fixed space: 244 x 110 units, origin top left, y down.
// Ownership: the workspace owns one draft for its whole life. Threading: UI thread only.
// Never throws. Values that would break placement later are refused and leave the property
// unchanged: a writing colour that is not an index of InkPalette::inks(), and a text size or
// signature width that is not a finite positive number.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

namespace quor {

using Stroke = QList<QPointF>;
using Strokes = QList<Stroke>;

class SigningDraft : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
    Q_PROPERTY(Strokes strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)
    Q_PROPERTY(qreal signatureWidth READ signatureWidth WRITE setSignatureWidth NOTIFY
                   signatureWidthChanged)
    Q_PROPERTY(int writingColor READ writingColor WRITE setWritingColor NOTIFY writingColorChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY writingColorChanged)

public:
    static constexpr double padWidth = 244;
    static constexpr double padHeight = 110;

    explicit SigningDraft(QObject* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);

    qreal textSize() const { return textSize_; }
    void setTextSize(qreal size);

    const Strokes& strokes() const { return strokes_; }
    void setStrokes(const Strokes& strokes);

    qreal signatureWidth() const { return signatureWidth_; }
    void setSignatureWidth(qreal width);

    int writingColor() const { return writingColor_; }
    void setWritingColor(int index);

    // InkPalette::inks()[writingColor].color().
    QColor ink() const;

    // Empties text and strokes (through their setters); size, width and colour stay.
    void clearContents();

signals:
    void textChanged();
    void textSizeChanged();
    void strokesChanged();
    void signatureWidthChanged();
    void writingColorChanged();

private:
    QString text_;
    qreal textSize_ = 15;
    Strokes strokes_;
    qreal signatureWidth_ = 116;
    int writingColor_ = 0;
};

}  // namespace quor
