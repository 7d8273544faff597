// AnnotationFactory: new annotations made from a text selection. The annotations are
// detached (on no page); DocumentSession::add puts them on a page.
// Coordinates: page space (y up). Threading: the document's thread. Nothing throws.
#pragma once

#include <QColor>

#include <memory>
#include <vector>

namespace quor {

class PDFAnnotation;
class PDFPage;
class PDFSelection;

namespace AnnotationFactory {

// The author name of every annotation the program makes.
inline constexpr const char* kAuthor = "Quor";

// One highlight (or underline) per text line of the selection on page, each bounded by the
// line's bounds clipped to the crop box, with the line's text as contents, the colour, the
// author "Quor" and the print flag. Lines that lie outside the crop box give none.
std::vector<std::shared_ptr<PDFAnnotation>> markup(const PDFSelection& selection,
                                                   const PDFPage& page, bool underline,
                                                   const QColor& color);

}  // namespace AnnotationFactory

}  // namespace quor
