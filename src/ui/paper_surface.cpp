/*
 * Draws one page from a PaperPresentation snapshot and turns mouse, wheel and key events into
 * calls on a PaperInput. render stores the snapshot in state_; painting puts the page image down
 * first and the overlays on top. pdfPoint takes widget positions to page points for input, and
 * pageToWidget goes the other way for drawing. A press sets anchor_, moves update selection_ or
 * dragRect_ from it, and the release clears it and reports the result. Calls to the input may
 * bring in a new snapshot, so state_ is tested again after those made during a press.
 */
#include "ui/paper_surface.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/page_geometry.h"
#include "signing/color_hex.h"
#include "ui/field_focus_ring.h"
#include "ui/page_image.h"
#include "workspace/appearance.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

namespace quor {

namespace {

constexpr qreal kHitAlpha = 0.47;
constexpr qreal kSelectionAlpha = 0.62;
constexpr qreal kBoxWidth = 2;        // page points
constexpr qreal kActiveGrow = 3;      // page points on every side
constexpr quint32 kActiveOutline = 0x1B6C80;
// The platform's orange and yellow, used for the current and the other search hits.
const QColor kActiveHit(255, 149, 0);
const QColor kOtherHit(255, 204, 0);

bool isMarkupTool(Tool tool)
{
    return tool == Tool::textSelect || tool == Tool::highlight || tool == Tool::underline;
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

Qt::CursorShape toolCursor(Tool tool)
{
    return isMarkupTool(tool) ? Qt::IBeamCursor : Qt::CrossCursor;
}

}  // namespace

PaperSurface::PaperSurface(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background for this attribute, so paintEvent has to cover every pixel
    // itself; that is why it fills with white when there is no page or no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Hovering shows which form fields a click fills in.
    setMouseTracking(true);
}

PaperInput* PaperSurface::input() const
{
    // An input that is a QObject is given up once its guard reads null. One that is not a QObject
    // has no such check, so it must be replaced through setInput before it is destroyed.
    if (inputIsObject_ && !inputGuard_)
        return nullptr;
    return input_;
}

void PaperSurface::setInput(PaperInput* input)
{
    input_ = input;
    auto* object = dynamic_cast<QObject*>(input);
    inputIsObject_ = object != nullptr;
    inputGuard_ = object;
}

void PaperSurface::render(const PaperPresentation& presentation)
{
    if (state_ && *state_ == presentation)
        return;
    const bool toolChanged = !state_ || state_->tool != presentation.tool;
    // A drag begun with another tool or on another version is abandoned, since its anchor belongs
    // to the earlier state.
    if (toolChanged || state_->version != presentation.version) {
        anchor_.reset();
        dragRect_.reset();
    }
    if (toolChanged)
        setCursor(toolCursor(presentation.tool));
    // During a drag the local selection wins; otherwise a snapshot arriving midway would wipe out
    // what the user is selecting.
    if (!anchor_)
        selection_ = presentation.selection;
    // The focus ring belongs to a field of the page shown with its fields.
    const bool samePage = state_ && state_->page == presentation.page;
    state_ = presentation;
    if (presentation.fields)
        fields_.load(presentation.page, presentation.version);
    else
        fields_.clear();
    if (!samePage || !presentation.fields)
        focusedField_.reset();
    // The kept index is checked again against the freshly loaded fields: index 5 is dropped if the
    // new version has only 4 widgets.
    setFocusedField(focusedField_);
    update();
}

// Accepts only an index that is in range and fillable, and treats anything else as no field.
// paintOverlays relies on this when it indexes the widgets without a check of its own.
void PaperSurface::setFocusedField(std::optional<int> widget)
{
    const auto& widgets = fields_.widgets();
    if (widget && (*widget < 0 || *widget >= int(widgets.size())
                   || !FormFieldOverlay::fillable(widgets[size_t(*widget)])))
        widget.reset();
    if (widget == focusedField_)
        return;
    focusedField_ = widget;
    update();
}

QPointF PaperSurface::pdfPoint(const QPointF& widgetPosition) const
{
    const QPointF surface = surfacePoint(widgetPosition, height());
    // Without a snapshot the point comes back unconverted, so the mouse handlers use the result
    // only when state_ is set.
    return state_ ? pagePoint(surface, *state_) : surface;
}

QTransform PaperSurface::pageToWidget() const
{
    if (!state_ || !state_->page)
        return QTransform();
    const PaperPresentation& p = *state_;
    // The factors apply from left to right: crop box, zoom, viewport shift, then the flip to a
    // downward y axis. At scale 2, viewport origin (10, 20) and height 500, the displayed point
    // (50, 100) becomes (100, 200), then (90, 180), then (90, 320).
    return p.page->transformForBox(PDFBox::Crop) * QTransform::fromScale(p.scale, p.scale)
         * QTransform::fromTranslate(-p.viewport.x(), -p.viewport.y())
         * QTransform(1, 0, 0, -1, 0, height());
}

// Governs drag selection as well as the clipboard. A true result also implies that state_ and its
// page exist, which the mouse handlers depend on when they dereference the page.
bool PaperSurface::copyingAllowed() const
{
    if (!state_ || !state_->page)
        return false;
    const auto document = state_->page->document();
    return document && document->allowsCopying();
}

void PaperSurface::copy()
{
    if (!selection_ || !copyingAllowed())
        return;
    const QString text = selection_->string();
    // An empty string would replace the clipboard's content with nothing, so it is left alone.
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
}

// --- Drawing --------------------------------------------------------------------------------

QImage PaperSurface::pageImage(qreal ratio)
{
    if (source_)
        return source_->pageImage(*state_, ratio);
    const PaperPresentation& p = *state_;
    // Without a source, one image is kept and redrawn when any of the four keys differs. The ratio
    // is among them because moving from a screen of ratio 1 to one of ratio 2 needs more pixels at
    // the same zoom.
    if (ownPage_ != p.page || ownVersion_ != p.version || ownScale_ != p.scale
        || ownRatio_ != ratio) {
        ownImage_ = renderPageImage(*p.page, p.scale, ratio);
        ownPage_ = p.page;
        ownVersion_ = p.version;
        ownScale_ = p.scale;
        ownRatio_ = ratio;
    }
    return ownImage_;
}

void PaperSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!state_ || !state_->page) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setClipRect(rect());
    paintPage(painter);
    paintOverlays(painter);
}

void PaperSurface::paintPage(QPainter& painter)
{
    const PaperPresentation& p = *state_;
    // The ratio of what is painted on (the screen's, or an image's when grabbed).
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = device ? device->devicePixelRatioF() : devicePixelRatioF();
    const QImage image = pageImage(ratio);
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::white);  // the blank page until its image is drawn
        return;
    }
    // The displayed page's top-left corner, snapped to a device pixel so the image is copied
    // pixel for pixel.
    const QSizeF shown = displayedSize(*p.page) * p.scale;
    const qreal left = -p.viewport.x();
    // The viewport's y is measured from the page's bottom edge. For a page shown 800 high in a 600
    // high widget, y = 200 gives top 0, and y = 0 gives -200, which shows the bottom of the page.
    const qreal top = height() - (shown.height() - p.viewport.y());
    // At ratio 2, a left edge of -10.3 is -20.6 device pixels, rounds to -21 and becomes -10.5.
    const QPointF at(std::round(left * ratio) / ratio, std::round(top * ratio) / ratio);
    // White paper only where the image does not reach (rounding at the edges): filling the
    // whole surface first would pass over every pixel twice.
    const QRect covered = QRectF(at, image.deviceIndependentSize()).toAlignedRect() & rect();
    // toAlignedRect rounds outwards, so the outermost pixels may be only partly covered by the
    // image. Shrinking the rectangle by one on each side puts white under them too.
    const QRegion paper = QRegion(rect()).subtracted(QRegion(covered.adjusted(1, 1, -1, -1)));
    for (const QRect& r : paper)
        painter.fillRect(r, Qt::white);
    painter.drawImage(at, image);
}

void PaperSurface::paintOverlays(QPainter& painter)
{
    const PaperPresentation& p = *state_;
    const QTransform toWidget = pageToWidget();
    const PDFPage& page = *p.page;
    // Fills line by line, since one rectangle round several lines would also cover the space
    // beside short ones. A line with no bounds on this page is skipped. The margins are added in
    // page points before mapping, so they grow with the zoom.
    auto fillLines = [&](const PDFSelection& selection, const QColor& colour) {
        for (const PDFSelection& line : selection.selectionsByLine()) {
            const QRectF bounds = line.boundsForPage(page);
            if (bounds.isNull())
                continue;
            painter.fillRect(toWidget.mapRect(bounds.adjusted(-0.5, -1, 0.5, 1)), colour);
        }
    };

    if (p.fields) {
        const bool dark = Appearance::shared().dark();
        fields_.paint(painter, toWidget, dark);
        if (focusedField_)
            paintFieldFocusRing(painter, toWidget.mapRect(fields_.widgets()[size_t(*focusedField_)].bounds.normalized()),
                                dark);
    }
    for (const PaperPresentation::Highlight& hit : p.highlights)
        fillLines(hit.selection, withAlpha(hit.active ? kActiveHit : kOtherHit, kHitAlpha));
    if (selection_)
        fillLines(*selection_, withAlpha(palette().color(QPalette::Highlight), kSelectionAlpha));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (dragRect_) {
        // The pen scales with the page: 2 points at scale 1.5 draw 3 wide.
        painter.setPen(QPen(p.boxColor, kBoxWidth * p.scale));
        painter.drawRect(toWidget.mapRect(*dragRect_));
    }
    if (p.activeBounds) {
        // One screen point wide, dashes of 4 and gaps of 3 screen points at any zoom.
        QPen pen(colorFromHex(kActiveOutline), 1);
        pen.setDashPattern({4, 3});
        pen.setDashOffset(0);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRectF grown =
            p.activeBounds->adjusted(-kActiveGrow, -kActiveGrow, kActiveGrow, kActiveGrow);
        // Edges on whole pixels, so the line stays one crisp pixel wide.
        const QRectF r = toWidget.mapRect(grown);
        // The size comes from the rounded edges, not from a rounded width. With edges at 10.4 and
        // 20.6 this gives 10 to 21, whereas rounding the width of 10.2 would put the right edge at
        // 20.
        painter.drawRect(QRectF(std::round(r.left()), std::round(r.top()),
                                std::round(r.right()) - std::round(r.left()),
                                std::round(r.bottom()) - std::round(r.top())));
    }
}

// --- Mouse --------------------------------------------------------------------------------

int PaperSurface::clickCount(const QMouseEvent& event)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const quint64 t = event.timestamp();
    const QPointF d = event.position() - lastPressPosition_;
    // The time order is tested first because the subtraction is unsigned and would wrap to a huge
    // value. With a 400 ms interval, presses in one spot at 1000, 1200 and 1400 count 1, 2, 3, and
    // one at 2000 starts again at 1.
    const bool again = clicks_ > 0 && t >= lastPressTime_
                    && t - lastPressTime_ <= quint64(hints->mouseDoubleClickInterval())
                    && std::hypot(d.x(), d.y()) <= hints->mouseDoubleClickDistance();
    clicks_ = again ? clicks_ + 1 : 1;
    lastPressTime_ = t;
    lastPressPosition_ = event.position();
    return clicks_;
}

void PaperSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Call this once per left press, before the early returns: it records the press as well as
    // counting it.
    const int clicks = clickCount(*event);
    // A click anywhere takes the keyboard from the ringed field (a clicked check box, radio
    // button or choice takes it back through fieldPressed).
    setFocusedField(std::nullopt);
    PaperInput* in = input();
    if (!in || !state_)
        return;
    // Taking the focus commits a field editor that is open; the page may have a new version.
    setFocus(Qt::MouseFocusReason);
    if (!state_)
        return;
    const QPointF p = pdfPoint(event->position());
    if (state_->fields) {
        if (const std::optional<int> widget = fields_.fillableAt(p)) {
            // A form field comes before the tool. With no anchor, the moves that follow are hovers
            // and the release does nothing.
            anchor_.reset();
            emit fieldPressed(*widget);
            return;
        }
    }
    selection_.reset();
    dragRect_.reset();
    update();
    // The input can refuse the press; without an anchor no drag starts and the release reports
    // nothing.
    if (!in->beginSelection(p)) {
        anchor_.reset();
        return;
    }
    // The input may have changed the page and a new snapshot may have arrived meanwhile.
    if (!state_)
        return;
    anchor_ = p;
    if (state_->tool == Tool::textSelect && state_->page) {
        if (clicks == 2)
            selection_ = state_->page->selectionForWordAtPoint(p);
        else if (clicks >= 3)
            selection_ = state_->page->selectionForLineAtPoint(p);
    }
}

void PaperSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press as well; clicks are counted there.
    event->accept();
}

void PaperSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (!state_)
        return;
    if (!anchor_) {
        // A hover: a hand over a fillable form field, the tool's cursor elsewhere.
        const bool overField = state_->fields && fields_.fillableAt(pdfPoint(event->position()));
        const Qt::CursorShape shape = overField ? Qt::PointingHandCursor : toolCursor(state_->tool);
        if (cursor().shape() != shape)
            setCursor(shape);
        return;
    }
    const QPointF p = pdfPoint(event->position());
    const Tool tool = state_->tool;
    if (isMarkupTool(tool)) {
        if (copyingAllowed())
            selection_ = state_->page->selectionFromPoint(*anchor_, p);
    } else if (tool == Tool::box) {
        // This rectangle is only the preview; the release works out the final box again from its
        // own position.
        dragRect_ = spannedRect(*anchor_, p);
    }
    update();
}

void PaperSurface::mouseReleaseEvent(QMouseEvent* event)
{
    PaperInput* in = input();
    if (event->button() != Qt::LeftButton || !anchor_ || !in)
        return;
    const QPointF p = pdfPoint(event->position());
    const QPointF press = *anchor_;
    const Tool tool = state_ ? state_->tool : Tool::textSelect;
    // releaseReselects decides whether the release point replaces the selection; when it says no,
    // a word or line picked by a double or triple click stays.
    if (isMarkupTool(tool) && state_ && releaseReselects(press, p, state_->scale)
        && copyingAllowed())
        selection_ = state_->page->selectionFromPoint(press, p);
    // Cleared before the input is called, so that a snapshot arriving during the call can set the
    // selection; render ignores its selection while an anchor exists.
    anchor_.reset();
    update();
    if (state_) {
        switch (tool) {
        case Tool::highlight:
        case Tool::underline: {
            // A copy is passed because the call may lead to render, which can overwrite selection_
            // while the input is still using it.
            const std::optional<PDFSelection> chosen = selection_;
            in->markupText(chosen);
            selection_.reset();
            return;
        }
        case Tool::box:
            in->box(spannedRect(press, p));
            dragRect_.reset();
            return;
        case Tool::note:
        case Tool::text:
        case Tool::date:
        case Tool::sign:
        case Tool::check:
            // The item goes where the button went down, even if the pointer moved before the
            // release.
            in->place(press);
            return;
        case Tool::textSelect:
            break;
        }
    }
    const std::optional<PDFSelection> chosen = selection_;
    in->selectText(chosen);
}

// --- Wheel and keys -------------------------------------------------------------------------

void PaperSurface::wheelEvent(QWheelEvent* event)
{
    PaperInput* in = input();
    if (!in) {
        event->ignore();
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    // A classic wheel reports 120 angle units per notch, so an angle delta of 240 becomes 2
    // notches.
    const QPointF deltas = precise ? QPointF(event->pixelDelta())
                                   : QPointF(event->angleDelta()) / 120.0;
    // While part of the page lies outside the view, scrolling pans and the event is not fed to
    // scroll_.
    if (state_ && (state_->overflow.width() > 0 || state_->overflow.height() > 0)) {
        const QPointF pan = panDeltas(deltas, precise);
        in->panPage(pan.x(), pan.y(), state_->overflow);
        return;
    }
    const bool momentum = event->phase() == Qt::ScrollMomentum;
    // The timestamp is in milliseconds and is passed on as seconds. A result of 0 means that this
    // event turns no page.
    const int turn = scroll_.feed(deltas.y(), precise, momentum, event->timestamp() / 1000.0);
    if (turn != 0)
        in->turnPage(turn);
}

void PaperSurface::keyPressEvent(QKeyEvent* event)
{
    PaperInput* in = input();
    if (!in)
        return;  // dropped, not passed on
    switch (surfaceKey(event->key())) {
    case SurfaceKey::clearSelection:
        // The selection is cleared here as well as reported: a following snapshot may equal the
        // current one, and render would then return early and leave a locally made selection in
        // place.
        selection_.reset();
        in->selectText(std::nullopt);
        update();
        return;
    case SurfaceKey::previous:
        in->turnPage(-1);
        return;
    case SurfaceKey::next:
        in->turnPage(1);
        return;
    case SurfaceKey::passOn:
        QWidget::keyPressEvent(event);
        return;
    }
}

void PaperSurface::focusOutEvent(QFocusEvent* event)
{
    // A choice's menu and a switch to another window leave the ring where it is.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        setFocusedField(std::nullopt);
    QWidget::focusOutEvent(event);
}

}  // namespace quor
