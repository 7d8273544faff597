// Cropping pages of a DocumentSession to a region of their displayed page, as one undoable
// geometry edit. Only the crop box changes; the media box is never touched.
#include "model/document_session.h"

#include "engine/pdf_page.h"
#include "io/paper_error.h"
#include "model/page_geometry.h"

#include <cmath>

namespace quor {

namespace {

[[noreturn]] void refuseRegion()
{
    throw PaperError(localized("请选择有效的裁剪区域。"));
}

}  // namespace

// Everything is checked and computed before edit is called, so one page that cannot be cropped
// refuses the whole request and leaves all pages as they were.
void DocumentSession::crop(const std::set<int>& indices, const QRectF& region)
{
    const int count = static_cast<int>(pages_.size());
    if (indices.empty() || *indices.begin() < 0 || *indices.rbegin() >= count)
        refuseRegion();
    // A region given with negative sizes is turned round first: x 0.8 with width -0.6 becomes 0.2
    // to 0.8.
    const QRectF unit = region.normalized();
    const bool finite = std::isfinite(unit.x()) && std::isfinite(unit.y())
        && std::isfinite(unit.width()) && std::isfinite(unit.height());
    if (!finite || unit.left() < 0 || unit.top() < 0 || unit.right() > 1 || unit.bottom() > 1
        || !(unit.width() > 0) || !(unit.height() > 0))
        refuseRegion();
    // The region is relative to the present crop box, so the full unit square changes nothing and
    // records no edit.
    if (unit == QRectF(0, 0, 1, 1))
        return;

    struct Change {
        std::shared_ptr<PDFPage> page;
        QRectF before;
        QRectF after;
    };
    std::vector<Change> changes;
    std::vector<std::shared_ptr<PDFPage>> pages;
    for (int index : indices) {
        const std::shared_ptr<PDFPage>& page = pages_[index]->pdf();
        const QRectF after = cropBounds(*page, unit);
        // At least one point must remain each way: 0.001 of a page shown 600 points wide gives 0.6
        // and is refused. The null rectangle from a transform without an inverse is refused here
        // too.
        if (!(after.width() >= 1) || !(after.height() >= 1))
            refuseRegion();
        changes.push_back({page, paperBounds(*page), after});
        pages.push_back(page);
    }
    edit(
        GeometryImpact{std::move(pages)},
        [changes] {
            for (const Change& change : changes)
                change.page->setBoundsForBox(change.after, PDFBox::Crop);
        },
        [changes] {
            for (const Change& change : changes)
                change.page->setBoundsForBox(change.before, PDFBox::Crop);
        });
}

}  // namespace quor
