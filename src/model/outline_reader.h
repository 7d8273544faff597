// Reading the document's outline into a flat list of chapters (internal to the session).
// Entries are listed in pre-order with their depth; an entry without a target page or label
// gives no chapter but its children are still read. At most twelve levels (depths 0 to 11)
// are listed, which also bounds the recursion on malformed outlines.
// Threading: the document's thread. Nothing throws.
#pragma once

#include "model/chapter.h"

#include <vector>

namespace quor {

class PDFOutline;

inline constexpr int kDeepestChapter = 11;

std::vector<Chapter> readChapters(const PDFOutline& root);

}  // namespace quor
