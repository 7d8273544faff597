// Internal to the engine: making PDFPage and PDFAnnotation objects around handles.
// Threading: the document's thread. Errors: nothing throws.
#pragma once

#include "engine/detail/pdf_ref.h"
#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"

#include <memory>

namespace quor {

struct PageFactory {
    // A page object for the page dictionary pageRef of core's document.
    static std::shared_ptr<PDFPage> make(std::shared_ptr<detail::DocCore> core, detail::ObjRef pageRef);
};

struct AnnotationFactoryAccess {
    static std::shared_ptr<PDFAnnotation> make();
};

}  // namespace quor
