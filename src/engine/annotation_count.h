// How many annotations a page has, counted the way PDFPage::annotations() lists them (the
// entries of its annotation list that are dictionaries) without making an annotation object
// for each: for checks of written copies, which compare counts only.
// Threading: the document's thread. Errors: an entry MuPDF cannot read is not counted.
#pragma once

#include "engine/pdf_page.h"

namespace quor {

int annotationCount(const PDFPage& page);

}  // namespace quor
