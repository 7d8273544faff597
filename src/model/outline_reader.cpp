/*
 * Flattens the outline tree by recursion, with every call appending to the same vector. The root
 * gives no chapter itself; its children have depth 0.
 */
#include "model/outline_reader.h"

#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"

namespace quor {

namespace {

void visit(const PDFOutline& node, int depth, std::vector<Chapter>& chapters)
{
    if (depth > kDeepestChapter)
        return;
    const int count = node.numberOfChildren();
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<PDFOutline> child = node.childAt(i);
        if (!child)
            continue;
        std::shared_ptr<PDFPage> page = child->destinationPage();
        // The action's page is asked for only when the entry has no destination page.
        if (!page)
            page = child->actionPage();
        if (page) {
            // Chapter ids are new on each reading, so they cannot match chapters across two
            // readings.
            if (std::optional<QString> label = child->label())
                chapters.push_back(Chapter{QUuid::createUuid(), *label, std::move(page), depth});
        }
        visit(*child, depth + 1, chapters);
    }
}

}  // namespace

std::vector<Chapter> readChapters(const PDFOutline& root)
{
    std::vector<Chapter> chapters;
    visit(root, 0, chapters);
    return chapters;
}

}  // namespace quor
