// Internal to the engine: what a PDFAnnotation holds.
//
// Until it is first added to a page an annotation is detached: its properties are held in
// `pending`. From then on it is an annotation dictionary (an indirect object, kept) of its
// page's document, and every property lives in that dictionary, also while the annotation
// is removed from the page's /Annots; `page` names the page it belongs to for good.
// Threading: the document's thread. Errors: nothing throws.
#pragma once

#include "engine/detail/pdf_ref.h"
#include "engine/pdf_annotation.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFPage;

struct PendingAnnotation {
    QRectF bounds;
    std::optional<QString> contents;
    QColor color;  // invalid: not set
    std::optional<PDFFont> font;
    QColor fontColor;  // invalid: not set
    std::optional<int> iconType;
    std::optional<double> borderWidth;
    bool print = false;
    std::optional<QString> userName;
    std::vector<std::vector<QPointF>> inkPaths;  // annotation space
};

struct AnnotationHandle {
    AnnotationKind kind = AnnotationKind::Text;  // the kind made; for read annotations see type()
    PendingAnnotation pending;

    std::shared_ptr<detail::DocCore> core;
    detail::ObjRef obj;
    std::weak_ptr<PDFPage> page;
    // A property that shapes the appearance changed while the annotation was off its page:
    // its appearance is made again when it is added back.
    bool appearanceStale = false;
    // The font as the program named it in setFont; /DA may name the font by its resource.
    std::optional<PDFFont> fontSet;
};

}  // namespace quor
