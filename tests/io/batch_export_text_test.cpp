// The text export: page texts in order, untrimmed, with the page separator between them, as
// UTF-8 without byte order mark; pages without any text fail.
#include "batch_export_fixtures.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/paper_error.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

const QByteArray kSeparator("\n\n\f\n\n");

TEST(BatchExportText, PagesAreJoinedWithTheSeparatorEmptyOnesIncluded)
{
    // Pages 1 and 3 are scans without text, page 2 has text.
    const auto document = PDFDocument::fromData(test::scannedPages(2, true));
    ASSERT_TRUE(document);
    const auto typed = PDFDocument::fromData(test::numberedPages(2));
    ASSERT_TRUE(typed);
    ASSERT_TRUE(document->insertPage(typed->pageAt(1)->copy(), 1));
    const QByteArray data = document->dataRepresentation().value();
    const QByteArray pageText = typed->pageAt(1)->string().toUtf8();
    ASSERT_TRUE(pageText.startsWith(test::numberedLine(2).toUtf8()));

    const struct {
        std::vector<int> indices;
        QByteArray text;
    } cases[] = {
        {{0, 1, 2}, kSeparator + pageText + kSeparator},
        {{1}, pageText},
        {{1, 0}, pageText + kSeparator},  // export order is the order of the indices
    };
    for (const auto& c : cases) {
        QTemporaryDir parent;
        const QString target = parent.filePath(QStringLiteral("文本"));
        BatchExport{BatchFormat::text, c.indices, 1}.write(data, target);
        ASSERT_EQ(test::entries(target), QStringList{QStringLiteral("Text.txt")});
        EXPECT_EQ(test::readFile(QDir(target).filePath(QStringLiteral("Text.txt"))), c.text);
    }
}

TEST(BatchExportText, PagesWithoutTextFail)
{
    QTemporaryDir parent;
    EXPECT_EQ(test::paperFailure([&] {
                  BatchExport{BatchFormat::text, {0, 1}, 1}.write(test::scannedPages(2, true),
                                                                parent.filePath(QStringLiteral("out")));
              }),
              QStringLiteral("这些页面没有可提取的文字层。"));
    EXPECT_TRUE(test::entries(parent.path()).isEmpty());
}

}  // namespace
}  // namespace quor
