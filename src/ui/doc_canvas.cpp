#include "ui/doc_canvas.h"

#include "canvas/quick_action_layout.h"
#include "engine/pdf_page.h"
#include "model/page_geometry.h"
#include "ui/banded_fill.h"
#include "ui/form_filler.h"
#include "ui/page_images.h"
#include "ui/paper_surface.h"
#include "ui/quick_actions.h"
#include "ui/theme.h"
#include "workspace/appearance.h"
#include "workspace/presentation_builder.h"
#include "workspace/workspace.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace quor {

namespace {

constexpr qreal kBorderWidth = 0.8;
constexpr qreal kBorderOpacity = 0.1;
constexpr qreal kIndicatorOpacity = 0.54;
constexpr qreal kMinPinchChange = 0.01;
constexpr int kWheelNotch = 120;

// The hairline around the visible frame, drawn over the page; it never takes the mouse.
class FrameBorder : public QWidget {
public:
    explicit FrameBorder(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A line centred on the frame's edge whose outer half is clipped like the page's own
        // edge: its inner half, in short bands (see banded_fill.h).
        frameInside(painter, QRectF(rect()), QColor::fromRgbF(0, 0, 0, kBorderOpacity), kBorderWidth / 2);
    }
};

// The frame in whole widget pixels: the corner rounded to the nearest pixel, the size rounded
// up so that a fitted page is never cut (the page hangs from the frame's bottom edge).
QRect pixelRect(const QRectF& r)
{
    return QRect(int(std::lround(r.left())), int(std::lround(r.top())),
                 std::max(int(std::ceil(r.width() - 0.01)), 0),
                 std::max(int(std::ceil(r.height() - 0.01)), 0));
}

}  // namespace

DocCanvas::DocCanvas(Workspace& workspace, QWidget* parent, QSize known)
    : QWidget(parent), workspace_(workspace)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    images_ = new PageImages(workspace, this);
    // At a known size the worker is asked for the page at its final scale at once, before the
    // canvas's parts are made; getting the page ready ahead of that would be work for nothing.
    // Without one, it gets the page ready (its fonts) while the size is not known.
    if (known.isEmpty()) {
        images_->prepare();
    } else {
        resize(known);
        warmUp();
    }
    surface_ = new PaperSurface(this);
    surface_->setInput(&workspace);
    surface_->setImageSource(images_);
    connect(images_, &PageImages::shownImage, surface_, qOverload<>(&QWidget::update));
    surface_->installEventFilter(this);
    border_ = new FrameBorder(this);
    quick_ = new QuickActions(workspace, this);
    quick_->hide();
    forms_ = new FormFiller(workspace, *surface_, this);

    // Neighbouring pages are prefetched at the scale they will be shown at.
    images_->setScaleForPage([this](const PDFPage& page) {
        return canvasGeometry(QSizeF(size()), displayedSize(page), workspace_.zoom()).scale;
    });

    const auto rebuild = [this] { relayout(); };
    for (auto signal : {&Workspace::pageIndexChanged, &Workspace::currentPageChanged,
                        &Workspace::zoomChanged, &Workspace::panChanged, &Workspace::modeChanged,
                        &Workspace::toolChanged, &Workspace::quickSelectionChanged,
                        &Workspace::activeMarkChanged, &Workspace::paletteIndexChanged,
                        &Workspace::sessionChanged, &Workspace::marksChanged})
        connect(&workspace, signal, this, rebuild);
    FindSession& find = workspace.find();
    for (auto signal : {&FindSession::hitsChanged, &FindSession::hitIndexChanged,
                        &FindSession::rangesChanged})
        connect(&find, signal, this, rebuild);
    connect(&Appearance::shared(), &Appearance::darkChanged, this, [this] {
        update();
        quick_->update();
    });
}

DocCanvas::~DocCanvas()
{
    // The surface asks the page images while it paints; take it away before they go.
    surface_->setImageSource(nullptr);
}

ScrollIndicators DocCanvas::indicators() const
{
    return scrollIndicators(geometry_, QSizeF(size()), workspace_.pan());
}

void DocCanvas::warmUp()
{
    const auto page = workspace_.current();
    if (!page || size().isEmpty())
        return;
    const CanvasGeometry geometry = canvasGeometry(QSizeF(size()), displayedSize(*page), workspace_.zoom());
    images_->warmUp(makePresentation(workspace_, geometry.scale, geometry.overflow),
                    devicePixelRatioF());
}

void DocCanvas::relayout()
{
    const auto page = workspace_.current();
    if (!page || workspace_.session().pages().empty())
        return;
    geometry_ = canvasGeometry(QSizeF(size()), displayedSize(*page), workspace_.zoom());
    const QRect frame = pixelRect(geometry_.frameRect);
    surface_->setGeometry(frame);
    border_->setGeometry(frame);
    border_->raise();
    const PaperPresentation presentation =
        makePresentation(workspace_, geometry_.scale, geometry_.overflow);
    if (isVisible())
        images_->warmUp(presentation, surface_->devicePixelRatioF());
    surface_->render(presentation);
    forms_->follow();
    placeQuickActions();
    if (isVisible() && announced_ != geometry_.scale) {
        announced_ = geometry_.scale;
        workspace_.setEffectiveZoom(geometry_.scale);
        emit scaleChanged(geometry_.scale);
    }
    update();
}

void DocCanvas::placeQuickActions()
{
    const auto& selection = workspace_.quickSelection();
    const auto page = workspace_.current();
    std::optional<QPointF> centre;
    if (selection && page) {
        const QRectF bounds = displayedSelectionBounds(*selection, *page);
        if (!bounds.isNull())
            centre = quickActionCentre(bounds, geometry_.frame, geometry_.scale,
                                       geometry_.overflow, workspace_.pan());
    }
    if (!centre) {
        quick_->hide();
        quick_->setSelection(std::nullopt);
        return;
    }
    quick_->setSelection(selection);
    const QSize bar = quick_->sizeHint();
    const QPointF at = geometry_.frameRect.topLeft() + *centre - QPointF(bar.width(), bar.height()) / 2;
    quick_->setGeometry(QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), bar));
    quick_->show();
    quick_->raise();
}

void DocCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::desk.color());
    const ScrollIndicators bars = indicators();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Theme::subtle.opacity(kIndicatorOpacity).color();
    for (const auto& bar : {bars.vertical, bars.horizontal}) {
        if (!bar)
            continue;
        const qreal radius = std::min(bar->width(), bar->height()) / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(*bar, radius, radius);
        painter.fillPath(capsule, colour);
    }
}

void DocCanvas::resizeEvent(QResizeEvent*)
{
    relayout();
}

void DocCanvas::showEvent(QShowEvent*)
{
    relayout();
}

bool DocCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        pinch(event);
        return true;
    }
    return QWidget::event(event);
}

void DocCanvas::pinch(QEvent* event)
{
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        magnification_ = 1;
        return;
    case Qt::ZoomNativeGesture:
        // Qt reports each step's change; the pinch's magnification is their sum from 1.
        magnification_ += gesture->value();
        if (!beginZoom_) {
            if (std::abs(magnification_ - 1) < kMinPinchChange)
                return;
            beginZoom_ = geometry_.scale;
        }
        workspace_.setZoom(pinchZoom(*beginZoom_, magnification_));
        return;
    case Qt::EndNativeGesture:
        beginZoom_.reset();
        magnification_ = 1;
        return;
    default:
        return;
    }
}

bool DocCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surface_ && event->type() == QEvent::NativeGesture) {
        pinch(event);
        return true;
    }
    if (watched == surface_ && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            wheelAngle_ += wheel->angleDelta().y();
            while (wheelAngle_ >= kWheelNotch) {
                workspace_.zoomBy(Workspace::zoomInStep);
                wheelAngle_ -= kWheelNotch;
            }
            while (wheelAngle_ <= -kWheelNotch) {
                workspace_.zoomBy(Workspace::zoomOutStep);
                wheelAngle_ += kWheelNotch;
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quor
