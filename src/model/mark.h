// Mark: one listed annotation of a page, as the inspector shows it and the review export
// counts it. Only the kinds "Highlight", "Underline", "Square", "Text", "FreeText" and "Ink"
// are listed. A value; its identity is the identity of its annotation object.
// Threading: the document's thread. Nothing throws.
#pragma once

#include "model/tool.h"

#include <QString>

#include <memory>

namespace quor {

class PDFAnnotation;
class PDFPage;

// True when annotations of this engine type are listed as marks.
bool isListedKind(const QString& type);

struct Mark {
    std::shared_ptr<PDFPage> page;
    std::shared_ptr<PDFAnnotation> annotation;
    int pageNumber = 0;  // 1-based, at the time the mark was made
    bool addedThisSession = false;

    // The identity of the mark: its annotation object.
    const PDFAnnotation* id() const { return annotation.get(); }

    // The annotation's engine type, or an empty string when it has none.
    QString type() const;
    // The tool that makes this kind of annotation.
    Tool tool() const;
    // Typed text and signatures, the kinds that fill-and-sign places.
    bool isEntry() const;
    // The text shown for the mark in lists: its contents, else for highlights and underlines
    // the page text under it, else "手写笔迹" for ink, else the tool's title.
    QString caption() const;

    bool operator==(const Mark&) const = default;
};

}  // namespace quor
