// PaperSurface: the widget that shows the current page and turns mouse, wheel and key input
// into PaperInput calls. Everything it draws comes from the snapshot handed to render(); it
// keeps only the gesture in progress: the press point, the live text selection, the box
// being dragged, the click count and the scroll accumulator.
//
// Drawing: white, the page image (from the PageImageSource when one is set, else rendered
// here and kept for the one snapshot shown), then the light outlines of the form fields (when
// the snapshot shows fields), the search hits, the live selection, the dragged box and the
// dashed outline of the singled-out annotation.
//
// Form fields: a press on a fillable field does not start a selection; the surface announces
// it with fieldPressed (the canvas's FormFiller fills the field in). The field that holds the
// keyboard (a check box, radio button or choice reached by Tab or clicked) gets a focus ring;
// the surface drops it when the shown page changes or fields are no longer shown, on any mouse
// press (a press on a check box, radio button or choice rings that field again through
// fieldPressed), and when the keyboard goes elsewhere (not to a popup such as a choice's menu,
// nor to another window).
//
// Ownership: the input is held weakly (guarded by QPointer when it is a QObject, as the
// Workspace is); the image source is not owned and must outlive the surface or be unset.
// Coordinates: widget positions are y down; the snapshot's viewport is measured from the
// scaled page's bottom left (y up); PaperInput gets page space (see surface_input.h).
// Threading: UI thread. Nothing throws.
#pragma once

#include "canvas/paper_input.h"
#include "canvas/paper_presentation.h"
#include "canvas/surface_input.h"
#include "ui/form_field_overlay.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace quor {

class PageImageSource {
public:
    virtual ~PageImageSource() = default;
    // The snapshot's page drawn at its scale times ratio, tagged with the ratio; a null image
    // when the page cannot be drawn.
    virtual QImage pageImage(const PaperPresentation& presentation, qreal ratio) = 0;
};

class PaperSurface : public QWidget {
    Q_OBJECT

public:
    explicit PaperSurface(QWidget* parent = nullptr);

    PaperInput* input() const;
    void setInput(PaperInput* input);
    void setImageSource(PageImageSource* source) { source_ = source; }

    // Shows the snapshot. An equal snapshot changes nothing; a new page version or tool
    // forgets the press and the dragged box; without a press the live selection becomes the
    // snapshot's confirmed selection.
    void render(const PaperPresentation& presentation);

    const std::optional<PaperPresentation>& state() const { return state_; }
    const std::optional<PDFSelection>& selection() const { return selection_; }
    const std::optional<QPointF>& anchor() const { return anchor_; }
    const std::optional<QRectF>& dragRect() const { return dragRect_; }

    // A widget position in page space of the shown snapshot (unchanged surface coordinates,
    // y up, without one).
    QPointF pdfPoint(const QPointF& widgetPosition) const;
    // The snapshot's page space mapped to widget positions (valid with a snapshot).
    QTransform pageToWidget() const;

    // The form fields of the shown page (empty while the snapshot does not show fields).
    const FormFieldOverlay& fields() const { return fields_; }
    // The index in fields().widgets() of the fillable field that holds the keyboard, if any.
    std::optional<int> focusedField() const { return focusedField_; }
    // Rings the fillable field at this index as holding the keyboard; nullopt (or an index that
    // is not a fillable field of the shown page) takes the ring away.
    void setFocusedField(std::optional<int> widget);

signals:
    // A press on the fillable widget at this index of fields().widgets().
    void fieldPressed(int widget);

public slots:
    // Puts the live selection's text on the clipboard when the page's document allows
    // copying; otherwise does nothing.
    void copy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool copyingAllowed() const;
    int clickCount(const QMouseEvent& event);
    QImage pageImage(qreal ratio);
    void paintPage(QPainter& painter);
    void paintOverlays(QPainter& painter);

    PaperInput* input_ = nullptr;
    QPointer<QObject> inputGuard_;  // set when the input is a QObject
    bool inputIsObject_ = false;
    PageImageSource* source_ = nullptr;

    std::optional<PaperPresentation> state_;
    std::optional<PDFSelection> selection_;
    std::optional<QPointF> anchor_;
    std::optional<QRectF> dragRect_;
    PageTurnScroll scroll_;
    FormFieldOverlay fields_;
    std::optional<int> focusedField_;

    // Click counting from press times and places (Qt reports double clicks only).
    quint64 lastPressTime_ = 0;
    QPointF lastPressPosition_;
    int clicks_ = 0;

    // The page image rendered here when no source is set.
    QImage ownImage_;
    std::shared_ptr<PDFPage> ownPage_;
    QUuid ownVersion_;
    qreal ownScale_ = 0;
    qreal ownRatio_ = 0;
};

}  // namespace quor
