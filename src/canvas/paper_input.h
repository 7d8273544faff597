// PaperInput: what the page surface reports to the window's state while the user works on the
// shown page: page turns, scrolling, presses, text selections, dragged rectangles and clicks
// with a placing tool. The Workspace implements it.
//
// Coordinates: points and rectangles are in page space of the shown page (PDF user space,
// origin bottom left, y up); scroll deltas and the overflow are in view points.
// Ownership: the surface holds its input weakly. The Workspace is also a QObject, so a
// holder can guard the pointer with QPointer<QObject>(dynamic_cast<QObject*>(input)).
// Threading: UI thread only.
// Implementations report problems to the user themselves and do not throw.
#pragma once

#include "engine/pdf_selection.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quor {

class PaperInput {
public:
    virtual ~PaperInput() = default;

    // Moves the shown page by delta (+1 next, -1 previous); nothing happens past either end.
    virtual void turnPage(int delta) = 0;
    // Scrolls a page larger than the frame by the deltas; overflow is how far the scaled page
    // exceeds the frame in each direction.
    virtual void panPage(qreal dx, qreal dy, const QSizeF& overflow) = 0;
    // Asked on every accepted press: true lets the surface track the press (and start a text
    // selection), false means the click was handled here (an existing note was opened).
    virtual bool beginSelection(const QPointF& point) = 0;
    // The confirmed text selection of the selection tool; none clears it.
    virtual void selectText(const std::optional<PDFSelection>& selection) = 0;
    // A text selection dragged with the highlight or underline tool.
    virtual void markupText(const std::optional<PDFSelection>& selection) = 0;
    // A rectangle dragged with the box tool.
    virtual void box(const QRectF& rect) = 0;
    // A click with the note, text, date, signature or check-mark tool.
    virtual void place(const QPointF& point) = 0;
};

}  // namespace quor
