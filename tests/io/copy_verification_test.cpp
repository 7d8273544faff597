// The check that guards every copy refuses bytes that do not show the document's pages: a
// page missing, a rotation changed, a crop box moved by more than the tolerance, an
// annotation dropped; nothing is written then. The compressed export's page count likewise.
#include "engine/pdf_annotation.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/copy_writer.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "io_fixtures.h"
#include "support/form_fixture.h"
#include "support/paper_failure.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace quor {
namespace {

using test::folderEntries;
using test::paperFailure;

const QString kPageCount = QStringLiteral("副本页数校验失败，未写入文件。");

QString pageRefused(int number)
{
    return QStringLiteral("第 %1 页的方向、裁剪或批注校验失败，未写入文件。").arg(number);
}

// The four corpus pages, with a note added on the second one.
std::shared_ptr<PDFDocument> annotatedSource()
{
    auto document = DocumentIO::read(test::corpusFile("004-pdflatex-4-pages/pdflatex-4-pages.pdf"));
    auto note = PDFAnnotation::create(QRectF(100, 100, 20, 20), AnnotationKind::Text);
    EXPECT_TRUE(document->pageAt(1)->addAnnotation(note));
    return document;
}

// The source's bytes, changed by tamper on a document read from them.
QByteArray tampered(PDFDocument& source, const std::function<void(PDFDocument&)>& tamper)
{
    const std::optional<QByteArray> bytes = source.dataRepresentation();
    EXPECT_TRUE(bytes);
    std::shared_ptr<PDFDocument> copy = PDFDocument::fromData(*bytes);
    EXPECT_TRUE(copy);
    tamper(*copy);
    return copy->dataRepresentation().value_or(QByteArray());
}

void moveCrop(PDFDocument& document, int index, double dx)
{
    const std::shared_ptr<PDFPage> page = document.pageAt(index);
    page->setBoundsForBox(page->boundsForBox(PDFBox::Crop).translated(dx, 0), PDFBox::Crop);
}

// A copy of the source changed by tamper, and the refusal its verification must give (empty:
// the copy is accepted).
struct TamperCase {
    const char* what;
    std::function<void(PDFDocument&)> tamper;
    QString refusal;
};

// Verifies the tampered bytes as a copy of the pages: an accepted copy is the one file in its
// folder; a refused one gives its message and leaves the folder empty.
void expectVerification(PDFDocument& source, const TamperCase& c, const std::vector<int>& pages)
{
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.pdf");
    const QByteArray bytes = tampered(source, c.tamper);
    ASSERT_FALSE(bytes.isEmpty());
    if (c.refusal.isEmpty()) {
        DocumentIO::writeVerified(source, bytes, pages, target);
        EXPECT_EQ(folderEntries(dir.path()), QStringList{"copy.pdf"});
    } else {
        EXPECT_EQ(paperFailure([&] { DocumentIO::writeVerified(source, bytes, pages, target); }), c.refusal);
        EXPECT_EQ(folderEntries(dir.path()), QStringList());
    }
}

TEST(CopyVerification, TamperedCopiesAreRefusedAndNothingIsWritten)
{
    const auto source = annotatedSource();
    const std::vector<int> all = {0, 1, 2, 3};
    const TamperCase cases[] = {
        {"unchanged", [](PDFDocument&) {}, QString()},
        {"crop box moved within the tolerance", [](PDFDocument& d) { moveCrop(d, 2, 0.04); }, QString()},
        {"last page missing", [](PDFDocument& d) { d.removePageAt(3); }, kPageCount},
        {"rotation changed", [](PDFDocument& d) { d.pageAt(1)->setRotation(90); }, pageRefused(2)},
        {"crop box moved beyond the tolerance", [](PDFDocument& d) { moveCrop(d, 2, 0.06); }, pageRefused(3)},
        {"annotation dropped",
         [](PDFDocument& d) {
             const auto page = d.pageAt(1);
             page->removeAnnotation(page->annotations().back());
         },
         pageRefused(2)},
    };
    for (const TamperCase& c : cases)
        expectVerification(*source, c, all);
}

TEST(CopyVerification, CopiesWhoseFieldValuesChangedAreRefused)
{
    // Every chosen option of a multi-select list counts, not only the first.
    auto source = PDFDocument::fromData(test::choiceListForm());
    ASSERT_TRUE(source);
    ASSERT_EQ(setFieldChoices(*source, "langs", {"en", "zh"}), FieldEditResult::Done);
    ASSERT_EQ(setFieldValue(*source, "size", "M"), FieldEditResult::Done);
    const TamperCase cases[] = {
        {"unchanged", [](PDFDocument&) {}, QString()},
        {"second option dropped", [](PDFDocument& d) { setFieldChoices(d, "langs", {"en"}); },
         QStringLiteral("表单域“langs”的值校验失败，未写入文件。")},
        {"other option chosen", [](PDFDocument& d) { setFieldValue(d, "size", "L"); },
         QStringLiteral("表单域“size”的值校验失败，未写入文件。")},
    };
    for (const TamperCase& c : cases)
        expectVerification(*source, c, {0});
}

TEST(CopyVerification, LongCopiesAreCheckedOnEveryPageAndTheFirstDifferenceIsReported)
{
    // A long copy is read back in parts (the first pages on one thread, the last on another):
    // a difference in any part is found, and of two the one on the earlier page is reported.
    auto source = PDFDocument::fromData(test::manyFieldForm(9, 1));
    ASSERT_TRUE(source);
    for (const char* name : {"p1f1", "p5f1", "p9f1"})
        ASSERT_EQ(setFieldValue(*source, name, QStringLiteral("张三 %1").arg(name)), FieldEditResult::Done);
    const TamperCase cases[] = {
        {"unchanged", [](PDFDocument&) {}, QString()},
        {"last page turned", [](PDFDocument& d) { d.pageAt(8)->setRotation(90); }, pageRefused(9)},
        {"first page turned", [](PDFDocument& d) { d.pageAt(0)->setRotation(90); }, pageRefused(1)},
        {"pages 2 and 8 turned",
         [](PDFDocument& d) {
             d.pageAt(7)->setRotation(180);
             d.pageAt(1)->setRotation(180);
         },
         pageRefused(2)},
        {"value on the last page changed", [](PDFDocument& d) { setFieldValue(d, "p9f1", "李四"); },
         QStringLiteral("表单域“p9f1”的值校验失败，未写入文件。")},
        {"last page missing", [](PDFDocument& d) { d.removePageAt(8); }, kPageCount},
    };
    for (const TamperCase& c : cases)
        expectVerification(*source, c, {0, 1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(CopyVerification, SelectedPagesAreCheckedAgainstTheirSourcePages)
{
    // A copy of pages 2 and 4 is checked against those pages: bytes of pages 1 and 2 have
    // the right count but the wrong annotations on the first page.
    const auto source = annotatedSource();
    const QByteArray firstTwo = tampered(*source, [](PDFDocument& d) {
        d.removePageAt(3);
        d.removePageAt(2);
    });
    QTemporaryDir dir;
    EXPECT_EQ(paperFailure([&] {
                  DocumentIO::writeVerified(*source, firstTwo, {1, 3}, dir.filePath("copy.pdf"));
              }),
              pageRefused(2));
    EXPECT_EQ(paperFailure([&] {
                  DocumentIO::writeVerified(*source, "not a PDF at all", {1, 3}, dir.filePath("copy.pdf"));
              }),
              kPageCount);
    EXPECT_EQ(folderEntries(dir.path()), QStringList());
}

TEST(CopyVerification, CompressedExportWithAPageMissingOrUnreadableIsRefused)
{
    QTemporaryDir dir;
    const QString exported = dir.filePath("export");
    BatchExport job;
    job.format = BatchFormat::compress;
    job.indices = {0, 1, 2};
    job.write(test::readBytes(test::corpusFile("004-pdflatex-4-pages/pdflatex-4-pages.pdf")), exported);
    const QString compressed = exported + "/Compressed.pdf";
    BatchExport::verifyCompressed(compressed, 3);

    const QString shorter = dir.filePath("shorter.pdf");
    auto document = DocumentIO::read(compressed);
    document->removePageAt(2);
    test::writeBytes(shorter, document->dataRepresentation().value());
    const QString broken = dir.filePath("broken.pdf");
    test::writeBytes(broken, "%PDF-1.4\nnothing here\n");
    for (const QString& path : {shorter, broken, dir.filePath("missing.pdf")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(paperFailure([&] { BatchExport::verifyCompressed(path, 3); }), kPageCount);
    }
}

}  // namespace
}  // namespace quor
