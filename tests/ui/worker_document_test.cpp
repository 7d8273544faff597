// The render threads' copy of the document: where it is read from (the opened file while the
// document is unchanged, else the serialised revision, never the sample's missing file), and
// that a copy opened again after many pages still gives the right pages.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "ui/page_image.h"
#include "ui/page_prefetcher.h"
#include "ui/worker_document.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

using WorkerDocumentTest = uitest::WidgetTest;

TEST_F(WorkerDocumentTest, TheCopyIsReadFromTheFileOnlyWhileItHoldsTheRevision)
{
    std::unique_ptr<Workspace> s = open(QStringLiteral("pages.pdf"), 3);
    std::optional<DocumentSource> file = DocumentSource::openedFile(*s);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, path(QStringLiteral("pages.pdf")));
    EXPECT_TRUE(file->bytes.isEmpty());
    EXPECT_EQ(file->revision, s->revision());
    EXPECT_EQ(DocumentSource::of(*s)->path, file->path);

    // After an edit the file no longer holds what is shown: the copy is the edited revision.
    s->setSelected({1});
    s->rotate(90);
    EXPECT_FALSE(DocumentSource::openedFile(*s));
    std::optional<DocumentSource> edited = DocumentSource::of(*s);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->path.isEmpty());
    EXPECT_EQ(edited->revision, s->revision());
    WorkerDocument copy;
    copy.open(*edited);
    ASSERT_TRUE(copy.page(0) && copy.page(1));
    EXPECT_EQ(copy.page(0)->rotation(), 0);
    EXPECT_EQ(copy.page(1)->rotation(), 90);

    // The sample has no file of its own.
    Workspace sample(desktop);
    EXPECT_FALSE(DocumentSource::openedFile(sample));
    std::optional<DocumentSource> bytes = DocumentSource::of(sample);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->bytes.isEmpty());
}

TEST_F(WorkerDocumentTest, ACopyOpenedAgainAfterManyPagesStillGivesEachPage)
{
    const int pages = 2 * WorkerDocument::kPagesPerOpening + 3;
    std::unique_ptr<Workspace> s = open(QStringLiteral("long.pdf"), pages);
    WorkerDocument copy;
    EXPECT_FALSE(copy.page(0)) << "no document yet";
    copy.open(*DocumentSource::of(*s));
    EXPECT_EQ(copy.revision(), s->revision());
    // Backwards and forwards, so that a reopening between any two requests is crossed.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < pages; ++i) {
            const int index = round == 0 ? i : pages - 1 - i;
            const std::shared_ptr<PDFPage> page = copy.page(index);
            ASSERT_TRUE(page) << index;
            EXPECT_TRUE(page->string().contains(QStringLiteral("第 %1 页").arg(index + 1)))
                << index << ": " << page->string().toStdString();
        }
    }
    EXPECT_EQ(copy.openings(), 1 + 2 * pages / WorkerDocument::kPagesPerOpening);
    EXPECT_FALSE(copy.page(pages)) << "past the end";

    copy.release();
    EXPECT_FALSE(copy.revision());
    EXPECT_FALSE(copy.page(0));
}

TEST_F(WorkerDocumentTest, APageGotReadyAheadIsDrawnAsIfItWereNot)
{
    // Getting a page ready on the worker (before its scale is known) is only a head start:
    // asked for a missing page or another revision it does nothing, and the page then drawn
    // is the page the UI thread would draw.
    std::unique_ptr<Workspace> s = open(QStringLiteral("pages.pdf"), 3);
    PagePrefetcher prefetcher;
    prefetcher.setDocument(*DocumentSource::openedFile(*s));
    prefetcher.prepare(7, s->revision());
    prefetcher.prepare(1, QUuid::createUuid());
    prefetcher.prepare(2, s->revision());

    std::vector<std::pair<PageKey, QImage>> arrived;
    QObject::connect(&prefetcher, &PagePrefetcher::rendered,
                     [&](const PageKey& key, const QImage& image) { arrived.emplace_back(key, image); });
    const auto& pages = s->session().pages();
    const PageKey key{pages[2]->id(), pages[2]->version(), 0.8, 2};
    prefetcher.request({{key, 2, s->revision()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.empty(); }, 10000));
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].first, key);
    EXPECT_EQ(arrived[0].second, renderPageImage(*pages[2]->pdf(), 0.8, 2));
}

}  // namespace
}  // namespace quor
