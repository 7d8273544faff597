// A copy of selected pages holds the form fields of those pages only: the value of a field on
// a page left out is nowhere in the written file (looked for with qpdf, streams uncompressed).
#include "engine/pdf_document.h"
#include "io/copy_writer.h"
#include "support/corpus.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

// Two pages, each with one filled-in text field: "public" on page 1, "private" on page 2.
QByteArray twoPagesWithFields()
{
    auto widget = [](const QByteArray& name, const QByteArray& value, int page, int appearance) {
        return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /V (" + value
            + ") /Rect [40 280 260 304] /P " + QByteArray::number(page) + " 0 R /AP << /N "
            + QByteArray::number(appearance) + " 0 R >> >>";
    };
    auto appearance = [](const QByteArray& value) {
        return test::streamObject("BT /Helv 12 Tf 2 7 Td (" + value + ") Tj ET",
                                  "/Type /XObject /Subtype /Form /BBox [0 0 220 24] "
                                  "/Resources << /Font << /Helv 9 0 R >> >>");
    };
    return test::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] "
        "/DR << /Font << /Helv 9 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [5 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [6 0 R] >>",
        widget("public", "open value 111", 3, 7),
        widget("private", "secret value 999", 4, 8),
        appearance("open value 111"),
        appearance("secret value 999"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

QByteArray uncompressedFile(const QString& path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"),
                                        QStringLiteral("--object-streams=disable"), path,
                                        QStringLiteral("-")});
    if (!qpdf.waitForFinished(60000) || (qpdf.exitCode() != 0 && qpdf.exitCode() != 3)) {
        ADD_FAILURE() << "qpdf failed: " << qpdf.readAllStandardError().toStdString();
        return {};
    }
    return qpdf.readAllStandardOutput();
}

TEST(SelectionCopyFields, OnlyTheSelectedPagesFieldsAreWritten)
{
    struct Case {
        std::set<int> selection;
        QByteArray kept;     // the value written
        QByteArray leftOut;  // the value nowhere in the file
    };
    const Case cases[] = {
        {{0}, "open value 111", "secret value 999"},
        {{1}, "secret value 999", "open value 111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        QTemporaryDir dir;
        auto document = PDFDocument::fromData(twoPagesWithFields());
        ASSERT_TRUE(document);
        const QString target = dir.filePath(QStringLiteral("选页.pdf"));
        DocumentIO::writeCopy(*document, {}, target, c.selection, false);
        const QByteArray plain = uncompressedFile(target);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(plain.count("/Widget"), 1);
        EXPECT_EQ(plain.count(c.kept), 2);  // the field's value and its appearance
        EXPECT_FALSE(plain.contains(c.leftOut));
        EXPECT_EQ(document->pageCount(), 2);  // the document itself keeps both pages
    }
}

}  // namespace
}  // namespace quor
