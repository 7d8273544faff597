// Recognised text layers: a scanned page becomes searchable and copyable in MuPDF and in
// poppler, exactly where the words are shown, without changing how the page looks; pages that
// already have text are left alone.
#include "ocr_fixture.h"
#include "support/recognised_copy.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "engine/text_metrics.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

QString popplerText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                QStringLiteral("-")});
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(Recognition, ScannedPageBecomesSearchableWhereTheWordsAre)
{
    // Rotated pages show the same upright text; the layer must follow the display.
    for (const int rotation : {0, 90, 180}) {
        SCOPED_TRACE(rotation);
        const QByteArray scan = test::imageOnlyPdf(test::scanImage(), rotation);
        const auto source = PDFDocument::fromData(scan);
        ASSERT_TRUE(source);
        ASSERT_TRUE(source->pageAt(0)->string().trimmed().isEmpty());
        const QImage before = source->pageAt(0)->render(1);

        const auto bytes = source->dataRepresentation(SaveOptions::recognisingText());
        ASSERT_TRUE(bytes);
        // The document itself is not changed by recognition.
        EXPECT_TRUE(source->pageAt(0)->string().trimmed().isEmpty());

        const auto copy = PDFDocument::fromData(*bytes);
        ASSERT_TRUE(copy);
        const auto page = copy->pageAt(0);
        const QString text = page->string();
        const QString poppler = popplerText(*bytes);
        for (const QString& line : test::scanLines()) {
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
            EXPECT_TRUE(poppler.contains(line)) << poppler.toStdString();
        }

        // The layer is invisible: the page looks exactly as before.
        EXPECT_EQ(page->render(1), before);

        // "quick" was set at x = 60 + the advance of "The " on the baseline y = 160 (12-point
        // text) of the page as shown; its found text lies there in displayed space.
        const QString font = QString::fromLatin1(kWrittenFontName);
        const double start = 60 + textAdvance(QStringLiteral("The "), font, 12);
        const double width = textAdvance(QStringLiteral("quick"), font, 12);
        const auto hits = copy->findString(QStringLiteral("quick"));
        ASSERT_EQ(hits.size(), 1u);
        const QRectF shown = page->transformForBox(PDFBox::Crop)
                                 .mapRect(hits[0].boundsForPage(*page))
                                 .normalized();
        EXPECT_NEAR(shown.left(), start, 3);
        EXPECT_NEAR(shown.width(), width, 0.2 * width);
        // Displayed space has y up: the box covers the letters from the baseline to their
        // x-height, and stays clear of the baselines of the lines above (200) and below (120).
        EXPECT_LT(shown.top(), 160 + 1);
        EXPECT_GT(shown.bottom(), 160 + 6);
        EXPECT_GT(shown.top(), 120);
        EXPECT_LT(shown.bottom(), 200);
    }
}

TEST(Recognition, PagesWithTextKeepTheirTextAndBlankScansGetNone)
{
    const auto document = PDFDocument::fromData(test::imageOnlyPdf(test::blankScanImage()));
    ASSERT_TRUE(document);
    const auto typed = PDFDocument::fromData(test::imageOnlyPdf(test::scanImage()));
    ASSERT_TRUE(typed);
    // A page with a real text layer: recognised once, then used as the source of a second
    // round, which must leave its text exactly as it is (no doubled layer).
    const auto once = test::recognisedCopy(test::imageOnlyPdf(test::scanImage()));
    ASSERT_TRUE(once);
    ASSERT_TRUE(document->insertPage(once->pageAt(0)->copy(), 1));
    const QString textBefore = document->pageAt(1)->string();
    ASSERT_FALSE(textBefore.trimmed().isEmpty());

    const auto bytes = document->dataRepresentation(SaveOptions::recognisingText());
    ASSERT_TRUE(bytes);
    const auto copy = PDFDocument::fromData(*bytes);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->pageCount(), 2);
    EXPECT_TRUE(copy->pageAt(0)->string().trimmed().isEmpty()) << copy->pageAt(0)->string().toStdString();
    EXPECT_EQ(copy->pageAt(1)->string(), textBefore);
}

}  // namespace
}  // namespace quor
