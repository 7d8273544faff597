// Pages found in one walk of the page tree are the pages a lookup by index finds, in order,
// for regular trees and for damaged ones alike.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quor {
namespace {

// A page whose width tells which page it is.
QByteArray pageObject(int parent, int width)
{
    return "<< /Type /Page /Parent " + QByteArray::number(parent) + " 0 R /MediaBox [0 0 "
        + QByteArray::number(width) + " 300] >>";
}

struct TreeCase {
    const char* name;
    std::vector<QByteArray> objects;  // object 1 is the catalogue, object 2 the root of the tree
    std::vector<int> widths;          // of the pages in page order, when the tree is regular
};

std::vector<TreeCase> treeCases()
{
    const QByteArray catalogue = "<< /Type /Catalog /Pages 2 0 R >>";
    return {
        {"flat", {catalogue, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", pageObject(2, 101),
                  pageObject(2, 102), pageObject(2, 103)}, {101, 102, 103}},
        // Root: [node 3 (pages 101, 102), page 103, node 7 (node 8 (page 104), page 105)];
        // node 8 has no /Type and is a node because it has kids and no media box.
        {"nested", {catalogue, "<< /Type /Pages /Kids [3 0 R 6 0 R 7 0 R] /Count 5 >>",
                    "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>", pageObject(3, 101),
                    pageObject(3, 102), pageObject(2, 103),
                    "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 10 0 R] /Count 2 >>",
                    "<< /Parent 7 0 R /Kids [9 0 R] /Count 1 >>", pageObject(8, 104), pageObject(7, 105)},
         {101, 102, 103, 104, 105}},
        // A node that claims more pages than it has.
        {"wrong count", {catalogue, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 4 >>",
                         "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 3 >>", pageObject(3, 101),
                         pageObject(3, 102), pageObject(2, 103)}, {}},
        // A node that lists its own parent among its kids.
        {"loop", {catalogue, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                  "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 2 0 R] /Count 1 >>", pageObject(3, 101),
                  pageObject(2, 102)}, {}},
    };
}

TEST(PageOrder, PagesFoundTogetherAreThePagesFoundOneByOne)
{
    for (const TreeCase& tree : treeCases()) {
        SCOPED_TRACE(tree.name);
        std::shared_ptr<PDFDocument> document = PDFDocument::fromData(test::buildPdf(tree.objects));
        ASSERT_TRUE(document);
        const int count = document->pageCount();
        std::vector<int> indices(static_cast<size_t>(count));
        std::iota(indices.begin(), indices.end(), 0);
        // Out of range, and asked twice and out of order.
        indices.insert(indices.end(), {-1, count, count - 1, 0});
        const std::vector<std::shared_ptr<PDFPage>> together = document->pagesAt(indices);
        ASSERT_EQ(together.size(), indices.size());
        for (size_t k = 0; k < indices.size(); ++k)
            EXPECT_EQ(together[k], document->pageAt(indices[k])) << "index " << indices[k];
        if (tree.widths.empty())
            continue;
        ASSERT_EQ(count, static_cast<int>(tree.widths.size()));
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(together[size_t(i)]);
            EXPECT_EQ(together[size_t(i)]->boundsForBox(PDFBox::Media).width(), tree.widths[size_t(i)]);
        }
    }
}

}  // namespace
}  // namespace quor
