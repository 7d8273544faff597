// Annotations: making highlights from a selection, adding, removing and retyping them as
// undoable edits, what marks show, and the review summary.
#include "model_test_support.h"
#include "support/signal_counter.h"

#include "engine/pdf_selection.h"
#include "engine/text_metrics.h"
#include "model/annotation_factory.h"
#include "model/page_geometry.h"

namespace quor {
namespace {

using testing::errorOf;
using testing::newAnnotation;
using testing::sessionOn;

// The expected positions in the tests come from passing this same layout to fixture::lineBaseline,
// with the lines counted from 0, so the session under test has to be built from the layout that is
// measured.
fixture::Page textPage()
{
    fixture::Page page;
    page.lines << "Alpha line one" << "Bravo line two" << "Charlie line three";
    return page;
}

// Finds a mark by the identity of its annotation, not by position, because the order of marks()
// changes as marks are added and removed. The pointer leads into the session's own list, so the
// tests look it up again after each edit instead of keeping it. It is null when the annotation has
// no mark, and callers that dereference it at once rely on the mark being there.
const Mark* markOf(const DocumentSession& session, const std::shared_ptr<PDFAnnotation>& annotation)
{
    for (const Mark& mark : session.marks()) {
        if (mark.annotation == annotation)
            return &mark;
    }
    return nullptr;
}

// Builds one selection over three lines and turns it into markup three times: as highlights, as
// underlines, and as highlights again after the crop box has shrunk.
TEST(AnnotationFactory, OneMarkupPerSelectedLineInsideTheCropBox)
{
    const fixture::Page layout = textPage();
    const auto session = sessionOn({layout});
    const auto page = session->pages()[0]->pdf();
    // Page space has y growing upward, so the drag starts 14 points above the first baseline and
    // ends 4 points below the third. That takes in all three lines.
    const double top = fixture::lineBaseline(layout, 0) + 14, bottom = fixture::lineBaseline(layout, 2) - 4;
    const std::optional<PDFSelection> selection =
        page->selectionFromPoint(QPointF(70, top), QPointF(400, bottom));
    ASSERT_TRUE(selection);
    ASSERT_EQ(selection->selectionsByLine().size(), 3u);

    const QColor yellow(255, 220, 0);
    // The flag picks the kind of markup: false gives Highlight here, true gives Underline further
    // down.
    const auto highlights = AnnotationFactory::markup(*selection, *page, false, yellow);
    ASSERT_EQ(highlights.size(), 3u);
    const QStringList texts = {"Alpha line one", "Bravo line two", "Charlie line three"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(highlights[i]->type(), QString("Highlight"));
        EXPECT_EQ(highlights[i]->contents(), texts[i]);
        EXPECT_EQ(highlights[i]->userName(), QString("Quor"));
        EXPECT_TRUE(highlights[i]->shouldPrint());
        EXPECT_EQ(highlights[i]->color().rgb(), yellow.rgb());
        EXPECT_FALSE(highlights[i]->page());  // not added by the factory
        // In page space top() of a QRectF is its smaller y, the lower edge on paper. The two
        // checks below therefore ask that the box starts no higher than about the baseline and
        // reaches at least 5 points above it.
        const QRectF b = highlights[i]->bounds();
        const double baseline = fixture::lineBaseline(layout, i);
        EXPECT_LT(b.top(), baseline + 1);
        EXPECT_GT(b.bottom(), baseline + 5);
    }
    const auto underlines = AnnotationFactory::markup(*selection, *page, true, yellow);
    ASSERT_EQ(underlines.size(), 3u);
    EXPECT_EQ(underlines[0]->type(), QString("Underline"));

    // With the crop box ending above the third line, that line gives nothing.
    const QRectF crop(0, fixture::lineBaseline(layout, 1) - 10, 595, 842);
    // The crop rectangle starts 10 points below the second baseline but is still 842 high, so it
    // runs past the top of the page until the intersection trims it. The selection was made before
    // this change, so the lines are clipped against the box as it is when markup() runs.
    page->setBoundsForBox(crop.intersected(QRectF(0, 0, 595, 842)), PDFBox::Crop);
    const auto clipped = AnnotationFactory::markup(*selection, *page, false, yellow);
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_EQ(clipped[1]->contents(), texts[1]);
}

// Follows one add() of two annotations through undo and redo, checking the page, the marks, the
// new flag and the dirty state together, since they have to change in step.
TEST(AnnotationEdits, AddingSeveralIsOneEditAndUndoForgetsThemAsNew)
{
    const auto session = sessionOn(fixture::numberedPages(2));
    const auto page = session->pages()[1]->pdf();
    const auto a = newAnnotation(AnnotationKind::Square, QRectF(50, 50, 100, 80));
    const auto b = newAnnotation(AnnotationKind::Text, QRectF(200, 400, 20, 20));
    session->add({a, b}, page);
    EXPECT_EQ(a->userName(), QString("Quor"));
    EXPECT_TRUE(b->shouldPrint());
    EXPECT_EQ(a->page(), page);
    ASSERT_EQ(session->marks().size(), 2u);
    EXPECT_TRUE(session->hasNewMarks());
    EXPECT_TRUE(session->history().dirty());

    // A single undo has to take both annotations off, which shows that the list passed to add()
    // became one history entry.
    session->undo();
    EXPECT_TRUE(page->annotations().empty());
    EXPECT_TRUE(session->marks().empty());
    EXPECT_FALSE(session->hasNewMarks());
    EXPECT_FALSE(session->history().dirty());

    // Redo must restore the new flag as well as the annotations. The order of the marks follows
    // the place on the page, not the order in the call: b spans y 400 to 420 and a only 50 to 130,
    // so b comes first although it was passed second.
    session->redo();
    ASSERT_EQ(session->marks().size(), 2u);
    EXPECT_EQ(session->marks()[0].annotation, b);  // the note is higher on the page
    EXPECT_EQ(session->marks()[1].annotation, a);
    EXPECT_TRUE(session->marks()[0].addedThisSession);
    EXPECT_TRUE(session->marks()[1].addedThisSession);
}

// An add() that can't be applied in full must leave no history entry, because an undo step that
// matches no real change would later remove something it did not add.
TEST(AnnotationEdits, AddingNothingOrToAForeignPageOrTwiceRecordsNothing)
{
    const auto session = sessionOn(fixture::numberedPages(2));
    const auto page = session->pages()[0]->pdf();
    const auto note = newAnnotation(AnnotationKind::Text, QRectF(10, 10, 20, 20));
    session->add({}, page);
    // The blank page does not belong to the session, so the annotation must not be attached to it.
    session->add({note}, PDFPage::blank());
    // The duplicate makes the whole call void. The note has no page afterwards, so even its first
    // occurrence was not added.
    session->add({note, note}, page);
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_FALSE(note->page());

    session->add({note}, page);
    ASSERT_TRUE(session->history().canUndo());
    session->add({note}, page);  // already on the page: undoing it would lose the annotation
    // The note already belongs to the first page, so a different target page must not take it over
    // or record an edit.
    session->add({note}, session->pages()[1]->pdf());
    // Three calls were made but only the first was recorded, so this one undo must empty both the
    // history and the page.
    session->undo();
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_TRUE(page->annotations().empty());
}

// Whether a mark counts as added in this session has to survive a removal and its undo, for an
// annotation that came with the document as well as for one added here.
TEST(AnnotationEdits, RemovingAndUndoingKeepsWhetherTheAnnotationWasNew)
{
    fixture::Page layout = textPage();
    layout.annots << fixture::annot("Highlight", 70, 740, 200, 760);
    const auto session = sessionOn({layout});
    const auto page = session->pages()[0]->pdf();
    // Holds the annotation itself rather than the mark, so it can still be compared after its mark
    // has gone from the list.
    const auto existing = session->marks().at(0).annotation;
    const auto added = newAnnotation(AnnotationKind::Ink, QRectF(300, 100, 80, 40));
    session->add({added}, page);

    // Each removal looks its mark up anew, since the one before has changed the list.
    session->remove(*markOf(*session, existing));
    session->remove(*markOf(*session, added));
    EXPECT_TRUE(session->marks().empty());
    EXPECT_TRUE(page->annotations().empty());
    // Built by hand from an annotation that was removed above, as a caller would hold it after
    // keeping an old mark for too long.
    const Mark stale{page, existing, 1, false};
    session->remove(stale);  // no longer on the page: nothing to record
    // These two undos reverse the two real removals, the later one first. Had the stale removal
    // been recorded, it would use up one of them and the marks would not both be back.
    session->undo();
    session->undo();
    ASSERT_EQ(session->marks().size(), 2u);
    EXPECT_FALSE(markOf(*session, existing)->addedThisSession);
    EXPECT_TRUE(markOf(*session, added)->addedThisSession);
    EXPECT_EQ(session->reviewPages().size(), 1u);
    session->undo();  // the addition itself
    EXPECT_FALSE(session->hasNewMarks());
    EXPECT_FALSE(session->history().canUndo());
}

// Checks what a mark derives from its annotation: the caption, the tool that belongs to it, and
// whether it counts as an entry, which here holds for Ink and FreeText only.
TEST(AnnotationEdits, CaptionsToolsAndEntries)
{
    const fixture::Page layout = textPage();
    const double base = fixture::lineBaseline(layout, 1);
    const auto session = sessionOn({layout});
    const auto page = session->pages()[0]->pdf();
    struct Case {
        AnnotationKind kind;
        QRectF bounds;
        std::optional<QString> contents;
        QString caption;
        Tool tool;
        bool entry;
    };
    // The first two boxes reach from 4 points below the second line's baseline to 16 above it.
    // Without contents the highlight takes its caption from the page text it covers, while the
    // underline's own "mine" wins over that text. For a note, absent and empty contents both lead
    // to the same fallback caption.
    const Case cases[] = {
        {AnnotationKind::Highlight, QRectF(70, base - 4, 240, 20), std::nullopt, "Bravo line two",
         Tool::highlight, false},
        {AnnotationKind::Underline, QRectF(70, base - 4, 240, 20), QString("mine"), "mine",
         Tool::underline, false},
        {AnnotationKind::Ink, QRectF(400, 300, 50, 20), std::nullopt, "手写笔迹", Tool::sign, true},
        {AnnotationKind::Text, QRectF(400, 200, 20, 20), std::nullopt, "便签", Tool::note, false},
        {AnnotationKind::Text, QRectF(400, 150, 20, 20), QString(""), "便签", Tool::note, false},
        {AnnotationKind::Square, QRectF(400, 100, 50, 20), std::nullopt, "方框", Tool::box, false},
        {AnnotationKind::FreeText, QRectF(300, 50, 120, 20), QString("签收"), "签收", Tool::text, true},
    };
    for (const Case& c : cases) {
        const auto annotation = newAnnotation(c.kind, c.bounds);
        annotation->setContents(c.contents);
        // The annotations pile up on one page from case to case, which is why the mark is looked
        // up by identity and not by index.
        session->add({annotation}, page);
        const Mark* mark = markOf(*session, annotation);
        ASSERT_TRUE(mark);
        SCOPED_TRACE(mark->type().toStdString());
        // Trimmed so that white space around text taken from the page does not matter.
        EXPECT_EQ(mark->caption().trimmed(), c.caption);
        EXPECT_EQ(mark->tool(), c.tool);
        EXPECT_EQ(mark->isEntry(), c.entry);
    }
}

TEST(AnnotationEdits, NoteTextChangesAreEditsUnlessUnchanged)
{
    const auto session = sessionOn(fixture::numberedPages(1));
    const auto note = newAnnotation(AnnotationKind::Text, QRectF(100, 100, 20, 20));
    session->add({note}, session->pages()[0]->pdf());
    const QUuid version = session->pages()[0]->version();

    // Going from absent to empty contents counts as a change: it is recorded and gives the page a
    // new version, even though the note shows no text either way.
    session->updateText(*markOf(*session, note), "");
    EXPECT_EQ(note->contents(), QString(""));
    EXPECT_NE(session->pages()[0]->version(), version);
    session->undo();
    EXPECT_FALSE(note->contents());  // absent again, not empty

    session->updateText(*markOf(*session, note), "待办");
    // The counter starts after the first change to this text, so it sees only the repeated call,
    // which must leave the undo stack alone.
    testing::SignalCounter undoStack(&session->history(), &EditHistory::undoStackChanged);
    session->updateText(*markOf(*session, note), "待办");
    EXPECT_EQ(undoStack.count(), 0);
    EXPECT_EQ(markOf(*session, note)->caption(), QString("待办"));
}

// A longer text widens the box to fit. When there is no room to the right the box shifts left,
// while its height and vertical centre stay as they were.
TEST(AnnotationEdits, FreeTextGrowsToItsTextAndStaysOnThePage)
{
    const auto session = sessionOn({fixture::Page{}});  // 595 x 842
    const auto page = session->pages()[0]->pdf();
    const QRectF start(520, 400, 60, 24);
    const auto box = newAnnotation(AnnotationKind::FreeText, start);
    box->setFont(PDFFont{kWrittenFontName, 15});
    box->setContents(QString("短"));
    session->add({box}, page);

    const QString text = "这是一段较长的说明文字";
    // The expected width is the advance of the text at the box's own font size plus 10 points. The
    // font set on the box above must match the one measured here.
    const double width = textAdvance(text, kWrittenFontName, 15) + 10;
    ASSERT_GT(width, 75);  // more than the 75 points left of x = 520
    session->updateText(*markOf(*session, box), text);
    const QRectF grown = box->bounds().normalized();
    EXPECT_NEAR(grown.width(), width, 0.01);
    EXPECT_NEAR(grown.height(), start.height(), 0.01);
    EXPECT_NEAR(grown.right(), 595, 0.01);  // moved left to end at the page's edge
    EXPECT_NEAR(grown.center().y(), start.center().y(), 0.01);
    EXPECT_EQ(box->contents(), text);

    // Text and bounds were changed by one edit, so one undo must restore both.
    session->undo();
    EXPECT_EQ(box->bounds(), start);
    EXPECT_EQ(box->contents(), QString("短"));
}

TEST(AnnotationEdits, FreeTextWithoutFontIsMeasuredInTheWrittenFont)
{
    fixture::Page layout;
    layout.annots << fixture::annot("FreeText", 100, 100, 140, 120);  // no /DA: no font
    const auto session = sessionOn({layout});
    // A copy of the mark is enough, because it shares the annotation: the bounds that updateText()
    // sets are visible through it.
    const Mark mark = session->marks().at(0);
    ASSERT_FALSE(mark.annotation->font());
    const QString text = "日期 2024-05-01";
    session->updateText(mark, text);
    // With no font on the annotation, the width is worked out in the written font at size 15. The
    // height stays at the 20 points between y 100 and 120.
    EXPECT_NEAR(mark.annotation->bounds().width(), textAdvance(text, kWrittenFontName, 15) + 10, 0.01);
    EXPECT_NEAR(mark.annotation->bounds().height(), 20, 0.01);
}

TEST(AnnotationEdits, TooLongTextFailsAndLeavesTheBoxAlone)
{
    const auto session = sessionOn({fixture::Page{}});
    const auto box = newAnnotation(AnnotationKind::FreeText, QRectF(100, 100, 60, 24));
    box->setFont(PDFFont{kWrittenFontName, 15});
    box->setContents(QString("原文"));
    session->add({box}, session->pages()[0]->pdf());
    // Five characters repeated 12 times. The limit of 585 is the 595 point page width less the 10
    // points added to the text's advance.
    const QString text = QString("很长的文字").repeated(12);  // 60 characters, far beyond 585 points
    EXPECT_EQ(errorOf([&] { session->updateText(*markOf(*session, box), text); }),
              QString("文字过长，请分段添加"));
    // The failure has to come before anything is changed, so the old bounds and text are intact
    // and no history entry exists.
    EXPECT_EQ(box->bounds(), QRectF(100, 100, 60, 24));
    EXPECT_EQ(box->contents(), QString("原文"));
    session->undo();  // only the addition was recorded
    EXPECT_FALSE(session->history().canUndo());
}

// The summary lists pages in document order and keeps marks added in this session apart from those
// that came with the file.
TEST(AnnotationEdits, ReviewSummaryCountsAddedAndExistingMarksPerPage)
{
    auto pages = fixture::numberedPages(4);
    pages[1].annots << fixture::annot("Highlight", 72, 500, 200, 520)
                    << fixture::annot("Highlight", 72, 400, 200, 420);
    pages[2].annots << fixture::annot("Text", 72, 300, 92, 320);
    pages[3].annots << fixture::annot("Ink", 72, 300, 200, 320, "/InkList [[80 310 190 310]]");
    const auto session = sessionOn(pages);
    session->add({newAnnotation(AnnotationKind::Text, QRectF(10, 10, 20, 20))}, session->pages()[1]->pdf());
    session->add({newAnnotation(AnnotationKind::Ink, QRectF(10, 10, 20, 20))}, session->pages()[3]->pdf());

    const std::vector<ReviewPage> review = session->reviewPages();
    ASSERT_EQ(review.size(), 2u);  // page 3 holds only an existing note
    // After the page's id and index come the added and the existing marks, then two counts by
    // kind. Page index 1 has 1 added note and 2 existing highlights, giving 1, 2 and then 1, 0.
    // Page index 3 has 1 added and 1 existing ink mark, giving 1, 1 and then 0, 2.
    EXPECT_EQ(review[0], (ReviewPage{session->pages()[1]->id(), 1, 1, 2, 1, 0}));
    EXPECT_EQ(review[1], (ReviewPage{session->pages()[3]->id(), 3, 1, 1, 0, 2}));

    // Moving pages moves their summaries with them.
    session->move(PageFocus(3, {3}), 0);
    const std::vector<ReviewPage> moved = session->reviewPages();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].index, 0);
    EXPECT_EQ(moved[0].id, review[1].id);
    EXPECT_EQ(moved[1].index, 2);
}

}  // namespace
}  // namespace quor
