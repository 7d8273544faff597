// DocCanvas: the reading canvas in the middle of the window. It decides how large the shown
// page is drawn (fitted, or at the Workspace's zoom), places the PaperSurface centred in the
// visible frame with a faint border over it, draws the scroll indicators of a page larger
// than the frame, shows the quick actions bar over a confirmed text selection, and turns a
// pinch or Ctrl+wheel into a new zoom.
//
// It rebuilds the surface's snapshot whenever a Workspace property it shows changes (page,
// page looks, zoom, pan, mode, tool, confirmed selection, search hits, singled-out annotation,
// mark colour, session) and on every resize. Its FormFiller fills in the form fields pressed on
// the surface (in the read and fill-and-sign modes) and keeps a field editor over its field. The scale it draws at is written to the Workspace's
// effectiveZoom and announced by scaleChanged when it changes, and once when first shown.
//
// Ownership: the surface, border, bar and page images are its children; the Workspace must
// outlive it. Coordinates: widget (y down); geometry from canvas_geometry.h.
// Threading: UI thread. Nothing throws.
#pragma once

#include "canvas/canvas_geometry.h"

#include <QWidget>

#include <optional>

namespace quor {

class FormFiller;
class PageImages;
class PaperSurface;
class QuickActions;
class Workspace;

class DocCanvas : public QWidget {
    Q_OBJECT

public:
    // With a known size (not empty: its maker knows the size the canvas will have), the canvas
    // takes it and starts drawing the shown page at that size at once (warmUp); without one, the
    // page images get the shown page ready on their worker while the size is not known
    // (PageImages::prepare).
    explicit DocCanvas(Workspace& workspace, QWidget* parent = nullptr, QSize known = {});
    ~DocCanvas() override;

    // The scale the page is drawn at (view points per page point).
    qreal scale() const { return geometry_.scale; }
    const CanvasGeometry& geometry() const { return geometry_; }
    ScrollIndicators indicators() const;

    PaperSurface* surface() const { return surface_; }
    PageImages* images() const { return images_; }
    FormFiller* forms() const { return forms_; }
    // The quick actions bar; hidden while there is no confirmed selection on screen.
    QuickActions* quickActions() const { return quick_; }

    // Starts drawing the shown page, at the size the canvas has now, ahead of the first paint
    // (the window calls it before it is shown, once its size is known).
    void warmUp();

signals:
    void scaleChanged(qreal scale);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Recomputes the geometry, hands the surface a new snapshot and places the bar.
    void relayout();
    void placeQuickActions();
    void pinch(QEvent* event);

    Workspace& workspace_;
    PaperSurface* surface_ = nullptr;
    QWidget* border_ = nullptr;
    QuickActions* quick_ = nullptr;
    PageImages* images_ = nullptr;
    FormFiller* forms_ = nullptr;
    CanvasGeometry geometry_;
    std::optional<qreal> announced_;  // the scale last written out
    std::optional<qreal> beginZoom_;  // the scale at the start of the pinch in progress
    qreal magnification_ = 1;
    int wheelAngle_ = 0;              // Ctrl+wheel angle not yet turned into zoom steps
};

}  // namespace quor
