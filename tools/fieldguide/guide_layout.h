// Setting the field guide's pages: the text column on the left (headings, paragraphs, lists,
// notes, tables), the drawing panel on the right, a running header, and the outline (one
// entry per page heading, with the page's subheadings below it).
// Errors: layoutGuide throws std::runtime_error when text does not fit its page.
// Units: points; page space (origin bottom left, y up).
#pragma once

#include "engine/pdf_builder.h"
#include "guide_source.h"

namespace fieldguide {

quor::PDFBuilder layoutGuide(const Guide& guide);

}  // namespace fieldguide
