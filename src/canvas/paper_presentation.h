// PaperPresentation: the immutable snapshot of everything the page surface draws: the page
// and its version, the active tool, the scale and scroll position, the confirmed text
// selection, the search hits on the page, the outline of the singled-out annotation, the
// colour of a box being dragged and whether form fields are shown as fillable. The Workspace
// builds one on every canvas layout (makePresentation in workspace/presentation_builder.h);
// the surface redraws only when the new snapshot differs from the one it shows.
//
// Equality: every field; engine objects (page, selections) by object identity as the engine
// defines it, numbers, sizes, points and rectangles exactly (not fuzzily), colours by value.
// Coordinates: scale is view points per page point; overflow and viewport are in view points
// (viewport measured from the scaled page's bottom left); selection, highlights and
// activeBounds are in page space (y up). A plain value; UI thread (it keeps its page alive).
#pragma once

#include "engine/pdf_selection.h"
#include "model/tool.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFPage;

struct PaperPresentation {
    struct Highlight {
        PDFSelection selection;  // the hit's text
        bool active = false;     // the current hit
        bool operator==(const Highlight&) const = default;
    };

    std::shared_ptr<PDFPage> page;  // the shown page
    int index = 0;                  // its zero-based index
    QUuid version;                  // its DocumentPage version
    Tool tool = Tool::textSelect;
    qreal scale = 1;
    QSizeF overflow;  // never negative
    QPointF viewport;
    std::optional<PDFSelection> selection;
    std::vector<Highlight> highlights;  // in hit order
    std::optional<QRectF> activeBounds;
    QColor boxColor;
    // The page's form fields are outlined and answer clicks (the read and fill-and-sign modes).
    bool fields = false;

    bool operator==(const PaperPresentation& other) const;
};

}  // namespace quor
