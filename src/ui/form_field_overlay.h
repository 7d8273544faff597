// FormFieldOverlay: the form fields (widgets) of the shown page as the page surface outlines
// and hits them. The widgets are read from the engine once per page and page version and kept,
// so painting and hit-testing never ask the engine again until the page changes.
//
// Fillable widgets (text, check box, radio button, combo box, list box that are not read-only)
// get a thin outline and a faint tint; read-only fields, push buttons and signature fields are
// neither outlined nor hit.
//
// Coordinates: widget bounds in page space (y up); painting takes the page-to-widget transform
// of the shown snapshot, so the outlines follow zoom, scroll, rotation and crop box.
// Threading: UI thread. Nothing throws.
#pragma once

#include "engine/pdf_form.h"

#include <QPointF>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTransform;

namespace quor {

class PDFPage;

class FormFieldOverlay {
public:
    // Whether a click on the widget fills it in.
    static bool fillable(const PDFFormField& widget);
    // Whether the widget is filled in through a typed editor (a fillable text field).
    static bool typed(const PDFFormField& widget);

    // Reads the page's widgets unless they were read for this page and version already.
    void load(const std::shared_ptr<PDFPage>& page, const QUuid& version);
    void clear();

    // The widgets of the loaded page, in the order of its annotation list.
    const std::vector<PDFFormField>& widgets() const { return widgets_; }
    // The index of the fillable widget under a page point (the last one drawn wins).
    std::optional<int> fillableAt(const QPointF& pagePoint) const;

    // Outlines and tints the fillable widgets; dark picks the dark appearance's colours.
    void paint(QPainter& painter, const QTransform& pageToWidget, bool dark) const;

private:
    std::weak_ptr<PDFPage> page_;
    QUuid version_;
    std::vector<PDFFormField> widgets_;
};

}  // namespace quor
