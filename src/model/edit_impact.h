// EditImpact: what one undoable edit touched, so that the session can bring its derived state
// (page versions, marks) up to date after the edit is applied, undone or redone.
// A plain value; the pages it names are held by shared ownership.
#pragma once

#include "model/page_focus.h"

#include <memory>
#include <variant>
#include <vector>

namespace quor {

class PDFPage;

struct AnnotationsImpact {
    std::shared_ptr<PDFPage> page;  // the page whose annotations changed
};

struct GeometryImpact {
    std::vector<std::shared_ptr<PDFPage>> pages;  // rotated or cropped pages
};

struct StructureImpact {
    PageFocus before;  // the focus to give back when the edit is undone
    PageFocus after;   // the focus to give when it is applied or redone
};

using EditImpact = std::variant<AnnotationsImpact, GeometryImpact, StructureImpact>;

}  // namespace quor
