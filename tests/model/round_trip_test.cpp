// A mixed sequence of edits, undos and redos, then the document serialised and read back:
// the bytes must hold what the session shows. Undoing everything must give back the
// document as it was opened.
#include "model_test_support.h"

#include "model/page_geometry.h"

#include <map>

namespace quor {
namespace {

using testing::newAnnotation;
using testing::sessionOn;

// What a reader of the bytes can check of one page.
struct PageState {
    int number;  // fixture page number, from the media box
    int rotation;
    QRectF crop;
    std::map<QString, int> annotations;  // subtype -> count

    // Boxes pass through decimal text in the file, so a crop may come back a little off; each
    // value has 0.01 points of slack. The other fields must match exactly.
    bool operator==(const PageState& other) const
    {
        return number == other.number && rotation == other.rotation
            && std::abs(crop.left() - other.crop.left()) < 0.01
            && std::abs(crop.top() - other.crop.top()) < 0.01
            && std::abs(crop.width() - other.crop.width()) < 0.01
            && std::abs(crop.height() - other.crop.height()) < 0.01
            && annotations == other.annotations;
    }
};

// GoogleTest finds this operator through the argument's namespace and uses it to print a state
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const PageState& s)
{
    out << "{page " << s.number << ", rot " << s.rotation << ", crop " << s.crop.x() << ","
        << s.crop.y() << "," << s.crop.width() << "," << s.crop.height() << ", annots";
    for (const auto& [type, n] : s.annotations)
        out << " " << type.toStdString() << "x" << n;
    return out << "}";
}

// Reads the engine document and not the session's wrappers, so the same code serves the live
// document and a copy parsed from bytes. Annotations are counted by type, so their order on a page
// is not compared.
std::vector<PageState> stateOf(PDFDocument& document)
{
    std::vector<PageState> pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        const auto page = document.pageAt(i);
        PageState s{fixture::numberOf(page->boundsForBox(PDFBox::Media).width()), page->rotation(),
                    paperBounds(*page), {}};
        for (const auto& annotation : page->annotations())
            ++s.annotations[annotation->type()];
        pages.push_back(s);
    }
    return pages;
}

// A failed write or parse is reported here and gives an empty list instead of a null access, so a
// comparison with real pages fails as well.
std::vector<PageState> readBack(DocumentSession& session)
{
    const std::optional<QByteArray> bytes = session.document()->dataRepresentation();
    EXPECT_TRUE(bytes);
    const auto copy = PDFDocument::fromData(bytes.value_or(QByteArray()));
    EXPECT_TRUE(copy);
    return copy ? stateOf(*copy) : std::vector<PageState>{};
}

// Indexes passed to the session are positions in the current order, while the trailing notes list
// fixture numbers, so one index stands for different pages as the test goes on.
TEST(RoundTrip, SerialisedDocumentHoldsWhatTheSessionShows)
{
    auto pages = fixture::numberedPages(5);
    pages[0].annots << fixture::annot("Highlight", 72, 500, 200, 520, "/QuadPoints [72 520 200 520 72 500 200 500]")
                    << fixture::annot("Link", 72, 100, 200, 120);
    pages[3].rotate = 90;
    const auto session = sessionOn(pages);
    const std::vector<PageState> opened = stateOf(*session->document());

    session->rotate({0, 2});
    session->crop({2, 3}, QRectF(0.1, 0.2, 0.5, 0.5));
    session->add({newAnnotation(AnnotationKind::Text, QRectF(30, 30, 20, 20)),
                  newAnnotation(AnnotationKind::Square, QRectF(60, 60, 90, 40))},
                 session->pages()[1]->pdf());
    // The target counts with the moved pages taken out: 2 3 4 remain, and 3 is the place after
    // them.
    session->move(PageFocus(0, {0, 1}), 3);             // 2 3 4 0 1
    session->deletePages(PageFocus(0, {0}));            // 3 4 0 1
    session->undo();                                    // 2 3 4 0 1
    // Marks run in page order and pages 2, 3 and 4, now in front, carry none, so the first mark is
    // on page 0. The link there is not a mark and stays.
    session->remove(session->marks().front());          // the highlight on page 0
    const auto ink = newAnnotation(AnnotationKind::Ink, QRectF(100, 100, 60, 30));
    ink->addInkPath({{0, 0}, {30, 20}, {60, 5}});
    session->add({ink}, session->pages()[4]->pdf());
    session->rotate({4}, -90);
    session->undo();                                    // rotation of page 1 undone
    // Index 2 is page 4 in the order 2 3 4 0 1.
    session->deletePages(PageFocus(2, {2}));            // 2 3 0 1
    session->undo();
    session->redo();

    const std::vector<PageState> shown = stateOf(*session->document());
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(testing::order(*session), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(shown[2].rotation, 90);
    EXPECT_EQ(shown[2].annotations, (std::map<QString, int>{{"Link", 1}}));
    EXPECT_EQ(shown[3].annotations, (std::map<QString, int>{{"Ink", 1}, {"Square", 1}, {"Text", 1}}));
    EXPECT_EQ(shown[0].rotation, 90);
    EXPECT_EQ(shown[1].rotation, 90);
    // Page 2 is 420 by 620 points when uncropped, so a width below 400 shows the crop whichever
    // way the page is turned.
    EXPECT_LT(shown[0].crop.width(), 400);

    EXPECT_EQ(readBack(*session), shown);

    // A new session on the bytes lists the same kinds of marks on the same pages.
    const auto copy = PDFDocument::fromData(*session->document()->dataRepresentation());
    DocumentSession reopened(copy, "/tmp/copy.pdf");
    ASSERT_EQ(reopened.marks().size(), session->marks().size());
    for (size_t i = 0; i < reopened.marks().size(); ++i) {
        EXPECT_EQ(reopened.marks()[i].type(), session->marks()[i].type());
        EXPECT_EQ(reopened.marks()[i].pageNumber, session->marks()[i].pageNumber);
        // The ink, text and square were new to the first session, but to this one they came with
        // the file.
        EXPECT_FALSE(reopened.marks()[i].addedThisSession);
    }

    // Undoing everything gives back the document as opened, in memory and in bytes.
    while (session->history().canUndo())
        session->undo();
    EXPECT_FALSE(session->history().dirty());
    EXPECT_EQ(stateOf(*session->document()), opened);
    EXPECT_EQ(readBack(*session), opened);
    testing::expectDocumentMatchesPages(*session);
}

// Only pages 6 and 7 of the eight go into the other file, so their numbers cannot be confused with
// pages 0 and 1 of the session they are appended to.
TEST(RoundTrip, AppendedPagesAreWrittenAfterUndoAndRedo)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("other.pdf");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    auto extra = fixture::numberedPages(8);
    extra[7].annots << fixture::annot("Square", 10, 10, 60, 60);
    file.write(fixture::build({extra[6], extra[7]}));
    file.close();

    const auto session = sessionOn(fixture::numberedPages(2));
    session->append({other}, PageFocus(0, {0}));
    session->undo();
    session->redo();
    // Index 3 is a page that redo put back, so its rotation reaches the bytes only if the session
    // and the document hold the same page again.
    session->rotate({3}, 180);
    const std::vector<PageState> bytes = readBack(*session);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[2].number, 6);
    EXPECT_EQ(bytes[3].number, 7);
    EXPECT_EQ(bytes[3].rotation, 180);
    EXPECT_EQ(bytes[3].annotations, (std::map<QString, int>{{"Square", 1}}));
    EXPECT_EQ(session->marks().size(), 1u);
    // Page numbers count from 1, so index 3 is page 4.
    EXPECT_EQ(session->marks()[0].pageNumber, 4);
}

}  // namespace
}  // namespace quor
