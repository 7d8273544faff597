// Building a session: the blank session, sessions on read documents and their failures,
// the outline as chapters, which annotations become marks and in which order, page records,
// and refreshing only what an edit touched.
#include "model_test_support.h"
#include "session_probe.h"
#include "support/looped_outline.h"
#include "support/signal_counter.h"

#include "io/document_io.h"
#include "model/outline_reader.h"

#include <QFileInfo>

namespace quor {

namespace {

using testing::corpus;
using testing::errorOf;
using testing::newAnnotation;
using testing::sessionOn;

// The default constructor supplies the page itself. No source file is involved, so nothing is
// listed as an original, and making the page must not count as an edit.
TEST(DocumentSession, BlankSessionHasOneBlankPageAndIsClean)
{
    DocumentSession session;
    ASSERT_EQ(session.pages().size(), 1u);
    EXPECT_EQ(session.document()->pageCount(), 1);
    EXPECT_EQ(session.document()->pageAt(0), session.pages()[0]->pdf());
    EXPECT_EQ(QFileInfo(session.url()).fileName(), QString("未命名.pdf"));
    EXPECT_TRUE(session.marks().empty());
    EXPECT_TRUE(session.chapters().empty());
    EXPECT_TRUE(session.originals().empty());
    EXPECT_FALSE(session.history().dirty());
    EXPECT_FALSE(session.history().canUndo());
}

TEST(DocumentSession, OpenedDocumentGetsOneWrapperPerPageAndIsClean)
{
    auto pages = fixture::numberedPages(3);
    pages[0].annots << fixture::annot("Highlight", 72, 500, 200, 520);
    pages[2].annots << fixture::annot("Text", 72, 300, 92, 320) << fixture::annot("Square", 72, 100, 140, 160);
    const auto session = sessionOn(pages);

    ASSERT_EQ(session->pages().size(), 3u);
    EXPECT_NE(session->pages()[0]->id(), session->pages()[1]->id());
    EXPECT_NE(session->pages()[1]->id(), session->pages()[2]->id());
    EXPECT_NE(session->pages()[0]->id(), session->pages()[2]->id());
    EXPECT_TRUE(session->chapters().empty());
    EXPECT_FALSE(session->history().dirty());
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_FALSE(session->hasNewMarks());

    std::vector<int> numbers;
    for (const Mark& mark : session->marks()) {
        numbers.push_back(mark.pageNumber);
        // pageNumber counts from 1 and pages() from 0.
        EXPECT_EQ(mark.page, session->pages()[mark.pageNumber - 1]->pdf());
        EXPECT_FALSE(mark.addedThisSession);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 3}));
    // The temporary folder may itself be reached through a link, so the expected path is built
    // from its canonical form.
    EXPECT_EQ(session->originals(), std::set<QString>{QDir::temp().canonicalPath() + "/fixture.pdf"});
}

// errorOf() returns the text only when a PaperError was thrown, so comparing it with the message
// also checks that the constructor refused. The first case is a document without pages.
TEST(DocumentSession, RefusesEncryptedAndEmptyDocuments)
{
    const QString message = "无法编辑空白或加密的文档。";
    EXPECT_EQ(errorOf([] { DocumentSession(PDFDocument::create(), "/tmp/empty.pdf"); }), message);

    const auto encrypted =
        PDFDocument::fromFile(corpus("005-libreoffice-writer-password/libreoffice-writer-password.pdf"));
    if (encrypted) {  // the engine may refuse to open it at all; then there is nothing to build
        EXPECT_TRUE(encrypted->isEncrypted());
        EXPECT_EQ(errorOf([&] { DocumentSession(encrypted, "/tmp/locked.pdf"); }), message);
    }
}

// The third argument names the files the document was put together from. With sources given, the
// history has no clean starting point: dirty() is true though no edit was made. The sources join
// the session's own path in originals(), and as none of the three files exists here, listing them
// must not depend on reading them.
TEST(DocumentSession, CombinedSourcesMakeTheDocumentDirtyFromTheStart)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    DocumentSession session(fixture::open(fixture::numberedPages(2)), dir.filePath("merged.pdf"), {a, b});
    EXPECT_TRUE(session.history().dirty());
    EXPECT_FALSE(session.history().baseline());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_EQ(session.originals(),
              (std::set<QString>{folder + "/merged.pdf", folder + "/a.pdf", folder + "/b.pdf"}));
}

// The path goes through the link twice with dot segments between. It comes down to link/doc.pdf,
// and link leads to real, so real/doc.pdf is expected. doc.pdf itself does not exist, so the
// folder has to be resolved apart from the file name.
TEST(DocumentSession, OriginalsAreStandardisedWithLinksResolved)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    QFile::link(dir.filePath("real"), dir.filePath("link"));
    DocumentSession session(fixture::open(fixture::numberedPages(1)),
                            dir.filePath("link/../link/./doc.pdf"));
    EXPECT_EQ(session.originals(),
              std::set<QString>{QFileInfo(dir.path()).canonicalFilePath() + "/real/doc.pdf"});
}

// The fatal checks stand where a later line would otherwise read the front of an empty list or
// follow a null page. That record() finds the page shows that the chapter leads to a page object
// of this document.
TEST(DocumentSession, ChaptersFromTheCorpusOutlineLeadToPagesOfTheDocument)
{
    const auto document = DocumentIO::read(corpus("006-pdflatex-outline/pdflatex-outline.pdf"));
    DocumentSession session(document, corpus("006-pdflatex-outline/pdflatex-outline.pdf"));
    ASSERT_FALSE(session.chapters().empty());
    EXPECT_EQ(session.chapters().front().depth, 0);
    for (const Chapter& chapter : session.chapters()) {
        EXPECT_FALSE(chapter.title.isEmpty());
        ASSERT_TRUE(chapter.page);
        EXPECT_TRUE(session.record(*chapter.page)) << chapter.title.toStdString();
    }
    // Link annotations of that file are never marks.
    EXPECT_TRUE(session.marks().empty());
}

TEST(DocumentSession, OutlineEntriesWithoutTargetAreSkippedButTheirChildrenListed)
{
    using fixture::Outline;
    // Part has no target and is left out, yet its children keep depth 1: depth is the nesting
    // level in the outline, not the level among the listed chapters. An entry's children are
    // expected before its next sibling.
    const std::vector<Outline> outline = {
        Outline{"Part", -1, false, {Outline{"Inner", 1, false, {}}, Outline{"Jump", 2, true, {}}}},
        Outline{"Last", 2, false, {}},
    };
    const auto session = sessionOn(fixture::numberedPages(3), outline);
    const auto& chapters = session->chapters();
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0].title, "Inner");
    EXPECT_EQ(chapters[0].depth, 1);
    EXPECT_EQ(chapters[0].page, session->pages()[1]->pdf());
    EXPECT_EQ(chapters[1].title, "Jump");  // reached through a go-to action
    EXPECT_EQ(chapters[1].depth, 1);
    EXPECT_EQ(chapters[1].page, session->pages()[2]->pdf());
    EXPECT_EQ(chapters[2].title, "Last");
    EXPECT_EQ(chapters[2].depth, 0);
    EXPECT_NE(chapters[0].id, chapters[1].id);
}

// Each of the 15 entries points at page 0, so none is dropped for lack of a target and only the
// depth limit shortens the list. Depths run from 0 to kDeepestChapter inclusive, hence the one
// added to the expected size.
TEST(DocumentSession, OutlineDeeperThanElevenLevelsIsCut)
{
    const auto session = sessionOn(fixture::numberedPages(1), fixture::chain(15));
    const auto& chapters = session->chapters();
    ASSERT_EQ(chapters.size(), static_cast<size_t>(kDeepestChapter + 1));
    for (int k = 0; k <= kDeepestChapter; ++k) {
        EXPECT_EQ(chapters[k].depth, k);
        EXPECT_EQ(chapters[k].title, QString("L%1").arg(k));
    }
}

TEST(DocumentSession, OutlineLinkedBackToEarlierEntriesListsEachEntryOnce)
{
    // Every entry's children and the last entry's successor lead back to the first entry: a
    // walk that only guards each list on its own repeats the eight entries at every level.
    const auto document = PDFDocument::fromData(test::loopedOutlinePdf(8));
    ASSERT_TRUE(document);
    DocumentSession session(document, QDir::temp().filePath("looped.pdf"));
    const auto& chapters = session.chapters();
    ASSERT_EQ(chapters.size(), 8u);
    // All eight stay at depth 0: the first entry is already listed when the walk follows the
    // children back to it, so they add nothing and the walk goes on to the next sibling. Titles
    // count from 1.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(chapters[k].title, QString("Item %1").arg(k + 1));
        EXPECT_EQ(chapters[k].depth, 0);
        EXPECT_EQ(chapters[k].page, session.pages()[0]->pdf());
    }
}

TEST(DocumentSession, MarksFollowVerticalCentresAndKeepListOrderOnTies)
{
    fixture::Page page;
    // The highlight and the underline tie, as (490 + 510) / 2 and (480 + 520) / 2 are both 500.
    // The underline's top edge is the higher one, so sorting by the top would put it first.
    page.annots << fixture::annot("Highlight", 72, 490, 200, 510, "/Contents (first)")
                << fixture::annot("Link", 72, 700, 200, 720)
                << fixture::annot("Text", 300, 690, 320, 710, "/Contents (note)")
                << fixture::annot("Underline", 300, 480, 400, 520, "/Contents (second)")
                << fixture::annot("Square", 72, 100, 200, 300)
                << fixture::annot("Widget", 72, 600, 200, 620, "/FT /Tx /T (field)")
                << fixture::annot("Ink", 72, 795, 200, 805, "/InkList [[80 800 190 800]]")
                << fixture::annot("FreeText", 300, 40, 400, 60, "/DA (/Helv 12 Tf 0 g)");
    const auto session = sessionOn({page});
    std::vector<QString> types;
    for (const Mark& mark : session->marks())
        types.push_back(mark.type());
    // Ink (800), note (700), then the two marks centred at 500 in list order, square (200),
    // free text (50); link and form field are not listed.
    EXPECT_EQ(types, (std::vector<QString>{"Ink", "Text", "Highlight", "Underline", "Square",
                                           "FreeText"}));
    EXPECT_EQ(session->marks()[2].annotation->contents(), QString("first"));
}

TEST(DocumentSession, CorpusAnnotationsAreListedButNotNew)
{
    DocumentSession annotated(DocumentIO::read(corpus("024-annotations/annotated_pdf.pdf")),
                              corpus("024-annotations/annotated_pdf.pdf"));
    // A multiset ignores the order but still counts, so a second highlight would fail the
    // comparison.
    std::multiset<QString> types;
    for (const Mark& mark : annotated.marks())
        types.insert(mark.type());
    EXPECT_EQ(types, (std::multiset<QString>{"Highlight", "Ink", "Text"}));
    EXPECT_FALSE(annotated.hasNewMarks());
    EXPECT_TRUE(annotated.reviewPages().empty());

    DocumentSession forms(DocumentIO::read(corpus("010-pdflatex-forms/pdflatex-forms.pdf")),
                          corpus("010-pdflatex-forms/pdflatex-forms.pdf"));
    // Form fields are widget annotations, which are not listed as marks.
    EXPECT_TRUE(forms.marks().empty());
}

TEST(DocumentSession, RecordFindsOnlyPagesStillInTheDocument)
{
    const auto session = sessionOn(fixture::numberedPages(3));
    // The copied pointer keeps the wrapper alive after the deletion, so the same page can still be
    // looked up.
    const auto second = session->pages()[1];
    auto found = session->record(*second->pdf());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, 1);
    EXPECT_EQ(found->page, second);

    ASSERT_TRUE(session->deletePages(PageFocus(1, {1})));
    EXPECT_FALSE(session->record(*second->pdf()));
    EXPECT_FALSE(session->record(*PDFPage::blank()));

    session->undo();
    found = session->record(*second->pdf());
    ASSERT_TRUE(found);
    // Undo must bring back the same wrapper at its old index, not a new one around the page.
    EXPECT_EQ(found->index, 1);
    EXPECT_EQ(found->page, second);
}

TEST(DocumentSession, AnnotationEditRefreshesOnlyItsPage)
{
    auto pages = fixture::numberedPages(3);
    pages[0].annots << fixture::annot("Highlight", 72, 500, 200, 520)
                    << fixture::annot("Text", 72, 300, 92, 320);
    pages[2].annots << fixture::annot("Square", 72, 100, 140, 160);
    const auto session = sessionOn(pages);
    // A copy, because the session's own list changes with the edit below.
    const std::vector<Mark> before = session->marks();
    ASSERT_EQ(before.size(), 3u);
    const QUuid v1 = session->pages()[0]->version(), v2 = session->pages()[1]->version(),
                v3 = session->pages()[2]->version();

    // An annotation put on page 3 behind the session's back shows only when page 3 is
    // refreshed: an edit of page 2 must not pick it up.
    const auto hidden = newAnnotation(AnnotationKind::Text, QRectF(10, 10, 20, 20));
    ASSERT_TRUE(session->pages()[2]->pdf()->addAnnotation(hidden));

    // Counting starts after the hidden annotation was added, so the one expected signal belongs to
    // add().
    testing::SignalCounter marksChanged(session.get(), &DocumentSession::marksChanged);
    const auto note = newAnnotation(AnnotationKind::Text, QRectF(100, 200, 20, 20));
    session->add({note}, session->pages()[1]->pdf());

    // Marks stay in page order: two on page 1, the new note on page 2, the square on page 3. The
    // note lands between old entries, which must come through equal to what they were.
    const auto& after = session->marks();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2].annotation, note);
    EXPECT_EQ(after[2].pageNumber, 2);
    EXPECT_TRUE(after[2].addedThisSession);
    EXPECT_EQ(after[3], before[2]);
    EXPECT_EQ(marksChanged.count(), 1);
    EXPECT_EQ(session->pages()[0]->version(), v1);
    EXPECT_NE(session->pages()[1]->version(), v2);
    EXPECT_EQ(session->pages()[2]->version(), v3);

    // A full rebuild does see it.
    DocumentSessionProbe::rebuildMarks(*session);
    // Two on page 1, the note on page 2, and the square and the hidden annotation on page 3.
    EXPECT_EQ(session->marks().size(), 5u);
}

}  // namespace
}  // namespace quor
