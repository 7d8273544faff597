// annotationCount counts what annotations() gives, without making the annotations: the
// entries of a page's /Annots that are dictionaries (direct or referenced), not the null, the
// numbers or the references to missing objects a damaged list holds.
#include "engine/annotation_count.h"
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(AnnotationCount, CountsTheDictionariesOfTheAnnotationListAsAnnotationsGivesThem)
{
    const QByteArray square = "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] >>";
    struct Case {
        const char* name;
        QByteArray annots;  // the page's /Annots entry, or empty for none
        int expected;
    };
    const Case cases[] = {
        {"no list", "", 0},
        {"empty list", "/Annots []", 0},
        {"referenced and direct", "/Annots [5 0 R " + square + "]", 2},
        {"damaged entries left out", "/Annots [5 0 R null 42 6 0 R 99 0 R " + square + "]", 2},
        {"list itself not an array", "/Annots 5 0 R", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = PDFDocument::fromData(test::buildPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R " + c.annots + " >>",
            test::streamObject("0 0 1 rg 20 20 100 100 re f"),
            square,
            "7",
        }));
        ASSERT_NE(document, nullptr);
        auto page = document->pageAt(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(annotationCount(*page), c.expected);
        EXPECT_EQ(page->annotations().size(), static_cast<size_t>(c.expected));
        // The same once annotations() has made the direct one an object of its own.
        EXPECT_EQ(annotationCount(*page), c.expected);
    }
}

}  // namespace
}  // namespace quor
