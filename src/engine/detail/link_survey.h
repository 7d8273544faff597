// Internal to the engine: where the links on a page lead, read from the page's current
// annotation list, for checks of documents made by copying pages.
// Threading: the page's document's thread. Errors: nothing throws; a page the engine cannot
// read gives no links.
#pragma once

#include <vector>

namespace quor {
class PDFPage;
}

namespace quor::detail {

// A link leaving the document: a web address, another file, a launch.
inline constexpr int kExternalLink = -2;

// For each link annotation of the page, in annotation order: the index of the page of the
// page's own document its destination names (explicit, or named and looked up in the
// document), -1 when that is no page of the document (null, a removed page, an unknown
// name), kExternalLink for any action other than going to a destination.
std::vector<int> linkTargets(const PDFPage& page);

}  // namespace quor::detail
