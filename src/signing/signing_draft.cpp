/*
 * Keeps the draft's values behind setters of one shape: leave on an unusable or equal value,
 * store, then emit. Storing first means a slot that reads the property back gets the new value.
 */
#include "signing/signing_draft.h"

#include "signing/ink_palette.h"

#include <cmath>

namespace quor {

namespace {

// QPointF's own == is fuzzy; a draft compares strokes exactly so that any real edit notifies.
bool sameStrokes(const Strokes& a, const Strokes& b)
{
    if (a.size() != b.size())
        return false;
    // The sizes are known to be equal here, so one index is valid in both lists; the same holds
    // for the points inside each stroke.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Stroke& p = a[i];
        const Stroke& q = b[i];
        if (p.size() != q.size())
            return false;
        for (qsizetype j = 0; j < p.size(); ++j) {
            if (p[j].x() != q[j].x() || p[j].y() != q[j].y())
                return false;
        }
    }
    return true;
}

bool usableLength(qreal value)
{
    // Infinity would pass the comparison with zero, so isfinite is needed as well.
    return std::isfinite(value) && value > 0;
}

}  // namespace

SigningDraft::SigningDraft(QObject* parent) : QObject(parent) {}

void SigningDraft::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged();
}

void SigningDraft::setTextSize(qreal size)
{
    if (!usableLength(size) || size == textSize_)
        return;
    textSize_ = size;
    emit textSizeChanged();
}

void SigningDraft::setStrokes(const Strokes& strokes)
{
    if (sameStrokes(strokes, strokes_))
        return;
    strokes_ = strokes;
    emit strokesChanged();
}

void SigningDraft::setSignatureWidth(qreal width)
{
    if (!usableLength(width) || width == signatureWidth_)
        return;
    signatureWidth_ = width;
    emit signatureWidthChanged();
}

void SigningDraft::setWritingColor(int index)
{
    // This check keeps writingColor_ a valid index, which ink() relies on when it calls at()
    // without testing.
    if (index < 0 || index >= InkPalette::inks().size() || index == writingColor_)
        return;
    writingColor_ = index;
    emit writingColorChanged();
}

QColor SigningDraft::ink() const
{
    return InkPalette::inks().at(writingColor_).color();
}

void SigningDraft::clearContents()
{
    // Up to two signals follow, text first; a slot on textChanged still sees the old strokes.
    setText(QString());
    setStrokes(Strokes());
}

}  // namespace quor
