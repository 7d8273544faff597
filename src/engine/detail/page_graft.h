// Internal to the engine: copying a page, with everything it uses, into another document.
//
// The page dictionary is copied as a new object that is not yet in the target's page tree;
// its contents, resources, boxes, rotation and annotations come along, inherited attributes
// made explicit. References to any other page (link destinations, /P of annotations of other
// pages, article beads) become null, so a copy never drags in the source's page tree;
// the annotations' /P point at the new page. One GraftMap per copy keeps shared objects
// shared and maps source object numbers to target object numbers.
// Threading: both documents' thread. Errors: throws EngineFailure.
#pragma once

#include "engine/detail/pdf_ref.h"

#include <unordered_map>

namespace quor::detail {

struct GraftMap {
    pdf_document* source = nullptr;
    pdf_document* target = nullptr;
    std::unordered_map<int, int> numbers;  // source object number -> target object number
};

// The new page object (an indirect reference in the target).
ObjRef graftPage(fz_context* ctx, GraftMap& map, pdf_obj* page);
// One more object copied with the same map (e.g. an annotation off the page's /Annots).
ObjRef graftObject(fz_context* ctx, GraftMap& map, pdf_obj* obj);

}  // namespace quor::detail
