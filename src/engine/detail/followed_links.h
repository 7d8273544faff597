// Internal to the engine: where MuPDF's own link loader (the one readers built on it use)
// sends each link of a page, for checks of written documents.
// Rectangles are in the page's display space (points, origin at the top left, y down).
// Threading: the page's document's thread. Errors: nothing throws; a page the engine cannot
// load gives no links, and a link MuPDF cannot resolve leads to page -1.
#pragma once

#include <string>
#include <vector>

namespace quor {
class PDFDocument;
class PDFPage;
}

namespace quor::detail {

struct FollowedLink {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string uri;
    // The page index in the page's document a click leads to; -1 for none, kExternalLink
    // (link_survey.h) for a link leaving the document.
    int page = -1;
};

// The links MuPDF makes of the page's link annotations, in its order; a link annotation that
// leads nowhere may have no entry.
std::vector<FollowedLink> followedLinks(PDFPage& page);

// For each outline item MuPDF loads, depth first: the page index a click leads to, -1 for
// none, kExternalLink for a link leaving the document.
std::vector<int> followedOutline(PDFDocument& document);

}  // namespace quor::detail
