// The page surface on the sample in a real Workspace: presses, drags and releases per tool
// with click counts, a press that the Workspace handles itself, keys and the wheel; the
// equality short-cut and the resets of a new snapshot; the outline's screen widths at two
// zooms; and sharp page images at device pixel ratio 2.
#include "canvas_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "ui/page_images.h"
#include "ui/page_image.h"
#include "ui/quick_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>

#include <functional>
#include <limits>

namespace quor::testing {
namespace {

// These strings must match the sample's text exactly, because positions and ranges are looked up
// by them. The second one stands on another line, which shows that a triple click stays within one
// line.
const QString kSentence = QStringLiteral("潮水每天大约涨落两次");
const QString kOtherLine = QStringLiteral("涨潮往往比想象中来得快");

class PaperSurfaceTest : public CanvasTest {};

// Each case sets a tool, runs its gesture and then checks the workspace and the surface. The last
// argument of press, move and release is a time stamp. An ASSERT inside a case's lambda leaves
// that lambda only, so the check still runs after a failed gesture.
TEST_F(PaperSurfaceTest, PointerInputPerTool)
{
    struct Case {
        const char* name;
        Tool tool;
        std::function<void(PaperSurfaceTest&)> gesture;
        std::function<void(PaperSurfaceTest&, size_t marksBefore)> check;
    };
    const auto sentence = [](PaperSurfaceTest& t) { return t.textBounds(kSentence); };
    const Case cases[] = {
        {"a click without movement confirms no selection", Tool::textSelect,
         [&](PaperSurfaceTest& t) {
             // Sets a selection first, so that the click has something to clear.
             t.workspace->setQuickSelection(t.workspace->current()->selectionForRange(0, 2));
             t.press(t.textPoint(kSentence), 1000);
             t.release(t.textPoint(kSentence), 1010);
         },
         [](PaperSurfaceTest& t, size_t) { EXPECT_FALSE(t.workspace->quickSelection()); }},
        {"a double click selects a word, a triple click the line", Tool::textSelect,
         [&](PaperSurfaceTest& t) {
             // Three presses on one point, 100 apart in time, count as a single, double and triple
             // click. The word has to be read between the second and the third, because the third
             // replaces it with the line.
             const QPointF p = t.textPoint(kSentence);
             t.press(p, 1000);
             t.release(p, 1010);
             t.press(p, 1100);
             t.release(p, 1110);
             const auto word = t.workspace->quickSelection();
             ASSERT_TRUE(word);
             EXPECT_FALSE(word->string().isEmpty());
             EXPECT_LT(word->string().size(), kSentence.size());
             t.press(p, 1200);
             t.release(p, 1210);
         },
         [](PaperSurfaceTest& t, size_t) {
             const auto line = t.workspace->quickSelection();
             ASSERT_TRUE(line);
             // The line may hold more text than the sentence, so this asks for containment and not
             // equality.
             EXPECT_TRUE(line->string().contains(kSentence)) << line->string().toStdString();
             EXPECT_FALSE(line->string().contains(kOtherLine));
         }},
        {"a drag selects from press to release and shows the quick actions", Tool::textSelect,
         [&](PaperSurfaceTest& t) {
             // The ends lie one unit inside the sentence's bounds, to hit its first and last
             // characters and not the neighbouring text. The last move stops at the centre, so
             // getting the whole sentence proves that the release point counts.
             const QRectF r = sentence(t);
             t.press(QPointF(r.left() + 1, r.center().y()), 1000);
             t.move(r.center(), 1050);
             t.release(QPointF(r.right() - 1, r.center().y()), 1100);
         },
         [](PaperSurfaceTest& t, size_t) {
             ASSERT_TRUE(t.workspace->quickSelection());
             EXPECT_EQ(t.workspace->quickSelection()->string(), kSentence);
             EXPECT_TRUE(t.canvas->quickActions()->isVisible());
         }},
        {"a highlight drag marks the text", Tool::highlight,
         [&](PaperSurfaceTest& t) {
             const QRectF r = sentence(t);
             t.press(QPointF(r.left() + 1, r.center().y()), 1000);
             t.move(r.center(), 1050);
             t.release(QPointF(r.right() - 1, r.center().y()), 1100);
         },
         [](PaperSurfaceTest& t, size_t before) {
             // The drag's selection turns into the mark, so neither the surface nor the workspace
             // may keep one.
             ASSERT_EQ(t.workspace->marks().size(), before + 1);
             EXPECT_FALSE(t.surface().selection());
             EXPECT_FALSE(t.workspace->quickSelection());
         }},
        {"a box drag makes a rectangle from press to release", Tool::box,
         [&](PaperSurfaceTest& t) {
             t.press(QPointF(100, 100), 1000);
             t.move(QPointF(150, 140), 1050);
             // Checked in the middle of the gesture, since the rectangle exists only until the
             // release.
             EXPECT_TRUE(t.surface().dragRect());
             t.release(QPointF(200, 160), 1100);
         },
         [](PaperSurfaceTest& t, size_t before) {
             // The drag spans 100 to 200 across and 100 to 160 down. The expected rectangle is one
             // unit smaller on each side, 101 to 199 and 101 to 159, which leaves room for
             // rounding. All marks are searched, so their order does not matter.
             ASSERT_EQ(t.workspace->marks().size(), before + 1);
             EXPECT_FALSE(t.surface().dragRect());
             bool found = false;
             for (const Mark& m : t.workspace->marks())
                 found = found || m.annotation->bounds().contains(QRectF(101, 101, 98, 58));
             EXPECT_TRUE(found);
         }},
        {"a note goes where the press was, not the release", Tool::note,
         [&](PaperSurfaceTest& t) {
             // The answer must be queued before the gesture, because placing the note asks for its
             // text.
             t.desktop.textPromptAnswers.push_back(QStringLiteral("便签内容"));
             t.press(QPointF(120, 300), 1000);
             t.release(QPointF(400, 500), 1100);
         },
         [](PaperSurfaceTest& t, size_t before) {
             ASSERT_EQ(t.workspace->marks().size(), before + 1);
             // The note's bounds are grown by 30 on each side before the test, so its exact
             // placing around the press is left open. The release at (400, 500) is far enough away
             // to tell the two points apart.
             bool near = false;
             for (const Mark& m : t.workspace->marks())
                 near = near || (m.tool() == Tool::note
                                 && m.annotation->bounds().adjusted(-30, -30, 30, 30).contains(
                                     QPointF(120, 300)));
             EXPECT_TRUE(near);
         }},
        {"a press the Workspace handles (the sample's note) ignores the rest", Tool::textSelect,
         [&](PaperSurfaceTest& t) {
             // Takes a note on the current page, as only that one can be pressed on the surface.
             std::optional<QRectF> note;
             for (const Mark& m : t.workspace->marks())
                 if (m.tool() == Tool::note && m.page == t.workspace->current())
                     note = m.annotation->bounds();
             ASSERT_TRUE(note);
             const QPointF p = note->center();
             t.press(p, 1000);
             // No anchor means that the surface began no drag of its own. The move and release
             // that follow, over selectable text, must therefore select nothing.
             EXPECT_FALSE(t.surface().anchor());
             t.move(t.textPoint(kSentence), 1050);
             t.release(t.textPoint(kSentence), 1100);
         },
         [](PaperSurfaceTest& t, size_t before) {
             EXPECT_EQ(t.workspace->mode(), Mode::annotate);
             EXPECT_FALSE(t.workspace->quickSelection());
             EXPECT_FALSE(t.surface().selection());
             EXPECT_EQ(t.workspace->marks().size(), before);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so the fixture is torn down first and then
        // built anew for each case. That keeps marks, selections and click counts from leaking
        // into the next case. The gestures reach the new workspace through the fixture reference
        // they are given.
        TearDown();
        SetUp();
        workspace->setTool(c.tool);
        // The sample brings marks of its own, so the checks compare with this count instead of
        // with zero.
        const size_t before = workspace->marks().size();
        c.gesture(*this);
        c.check(*this, before);
    }
}

TEST_F(PaperSurfaceTest, KeysAndWheel)
{
    key(Qt::Key_Right);
    EXPECT_EQ(workspace->pageIndex(), 2);
    key(Qt::Key_PageUp);
    EXPECT_EQ(workspace->pageIndex(), 1);
    key(Qt::Key_PageDown);
    // From index 2 these keys go back, back and forward, which ends on index 1. Only the net
    // result is checked.
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_EQ(workspace->pageIndex(), 1);

    workspace->setQuickSelection(workspace->current()->selectionForRange(0, 2));
    key(Qt::Key_Escape);
    EXPECT_FALSE(workspace->quickSelection());
    EXPECT_FALSE(surface().selection());

    // Trackpad 20, 20, 20 within 0.22 s: one turn back; more right after is ignored.
    wheel({0, 20}, {0, 60}, 5000);
    // The sum is now 40, which is not enough. The third event brings it to 60 and turns the page.
    wheel({0, 20}, {0, 60}, 5100);
    EXPECT_EQ(workspace->pageIndex(), 1);
    wheel({0, 20}, {0, 60}, 5200);
    EXPECT_EQ(workspace->pageIndex(), 0);
    // This single step is larger than the sum that just turned the page, yet it comes only 100
    // after that turn and so must not count.
    wheel({0, -80}, {0, -240}, 5300);
    EXPECT_EQ(workspace->pageIndex(), 0);
    // Momentum is ignored; a wheel tick turns at once.
    wheel({0, -80}, {0, -240}, 6000, Qt::ScrollMomentum);
    EXPECT_EQ(workspace->pageIndex(), 0);
    // An empty pixel delta with an angle delta of 120 is one notch of an ordinary mouse wheel,
    // which needs no summing up.
    wheel({}, {0, -120}, 7000);
    EXPECT_EQ(workspace->pageIndex(), 1);

    // Zoomed past the frame, the wheel pans instead: a tick is 25 view points.
    workspace->setZoom(2);
    // The pan is a fraction of the overflow, so the expected step divides by its height, which
    // must not be zero. With an overflow of 500, for example, a tick of 25 moves the pan by 0.05.
    ASSERT_GT(canvas->geometry().overflow.height(), 0);
    const QPointF pan = workspace->pan();
    wheel({}, {0, -120}, 9000);
    EXPECT_EQ(workspace->pageIndex(), 1);
    EXPECT_NEAR(workspace->pan().y(), pan.y() - 25 / canvas->geometry().overflow.height(), 1e-9);
}

TEST_F(PaperSurfaceTest, EqualSnapshotsChangeNothingAndNewOnesForgetTheDrag)
{
    // The drag is left without a release on purpose: the checks below need one in progress.
    workspace->setTool(Tool::box);
    press(QPointF(100, 100), 1000);
    move(QPointF(200, 200), 1050);
    ASSERT_TRUE(surface().dragRect());
    // Delivers the paints that the drag itself asked for, so that they are not counted below.
    QApplication::processEvents();

    PaintCounter paints(&surface());
    const int renders = canvas->images()->uiRenders();
    surface().render(*surface().state());
    workspace->setPan(workspace->pan());  // no change, no signal
    // Updates are queued, so a needless one would show up only once the events have been
    // processed.
    QApplication::processEvents();
    EXPECT_EQ(paints.count(), 0);
    EXPECT_TRUE(surface().dragRect());
    EXPECT_TRUE(surface().anchor());

    // A repaint for the selection takes the cached image.
    workspace->setQuickSelection(workspace->current()->selectionForRange(0, 4));
    // repaint() paints before it returns, so the render count can be compared right away.
    surface().repaint();
    EXPECT_EQ(canvas->images()->uiRenders(), renders);

    // A tool change mid-drag forgets it; the release then does nothing.
    const size_t marks = workspace->marks().size();
    workspace->setTool(Tool::check);
    EXPECT_FALSE(surface().dragRect());
    EXPECT_FALSE(surface().anchor());
    // Ends a press that the surface has already forgotten. Were the anchor still held, this
    // release could add a mark.
    release(QPointF(220, 220), 1100);
    EXPECT_EQ(workspace->marks().size(), marks);
}

// Pixels of the outline colour along one row and one column crossing the outline's left and
// top edges: the thickness of the vertical edge and the runs of the dashes.
struct OutlineMeasure {
    // Lengths are in image pixels. A thickness of 0 means that no row scanned had the outline's
    // colour.
    int thickness = 0;
    std::vector<int> dashes;
    std::vector<int> gaps;
};

// The outline is given in widget coordinates and used directly as pixel positions, so image and
// widget must have the same scale, a device pixel ratio of 1.
OutlineMeasure measureOutline(const QImage& image, const QRect& outline)
{
    // Each channel may be off by up to 7, so a red of 20 to 34 still matches 0x1B, which is 27.
    const auto isOutline = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - 0x1B) < 8 && std::abs(c.green() - 0x6C) < 8
            && std::abs(c.blue() - 0x80) < 8;
    };
    OutlineMeasure m;
    // Across the left edge, at a row where a dash is drawn.
    for (int y = outline.top() + 6; y < outline.bottom(); ++y) {
        // Rows start 6 below the top, clear of the horizontal edge. A row that falls into a gap
        // counts 0 and the next one is tried. Looking 4 pixels to either side allows for rounding
        // and still shows a line that is too thick.
        int count = 0;
        for (int x = outline.left() - 4; x <= outline.left() + 4; ++x)
            count += isOutline(x, y) ? 1 : 0;
        if (count > 0) {
            m.thickness = count;
            break;
        }
    }
    // Along the top edge: the runs inside the edge, without the partial first and last.
    int run = 0;
    bool inDash = isOutline(outline.left(), outline.top());
    std::vector<int> runs;
    std::vector<bool> kinds;
    for (int x = outline.left(); x <= outline.right(); ++x) {
        const bool on = isOutline(x, outline.top());
        // Counts equal neighbours and stores a run when the colour changes. Two outline pixels
        // followed by three others and another outline pixel store a dash of 2 and then a gap of
        // 3.
        if (on == inDash) {
            ++run;
            continue;
        }
        runs.push_back(run);
        kinds.push_back(inDash);
        inDash = on;
        run = 1;
    }
    // Starts at 1 because the first run may be cut off by the corner. The last run was never
    // stored, as no change of colour ended it.
    for (size_t i = 1; i < runs.size(); ++i)
        (kinds[i] ? m.dashes : m.gaps).push_back(runs[i]);
    return m;
}

TEST_F(PaperSurfaceTest, ActiveOutlineIsOneScreenPointDashedFourThreeAtAnyZoom)
{
    std::shared_ptr<PDFAnnotation> chosen;
    for (const Mark& m : workspace->marks())
        if (m.page == workspace->current() && m.tool() != Tool::note)
            chosen = m.annotation;
    ASSERT_TRUE(chosen);
    for (qreal zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        workspace->setZoom(zoom);
        // At zoom 2 the mark may lie outside the visible part, and the grabbed image holds only
        // what the widget shows.
        workspace->go(workspace->pageIndex(), chosen->bounds());  // scroll it into view
        workspace->setActiveMark(chosen);
        ASSERT_TRUE(surface().state()->activeBounds);
        // The outline stands 3 page units outside the mark's bounds. That distance is mapped to
        // the widget and grows with the zoom, while the line's width and dashes must not.
        const QRectF grown = surface().state()->activeBounds->adjusted(-3, -3, 3, 3);
        const QRect outline = surface().pageToWidget().mapRect(grown).toRect();
        const QImage image = surface().grab().toImage();
        ASSERT_TRUE(image.rect().contains(outline.topLeft()));
        const OutlineMeasure m = measureOutline(image, outline);
        EXPECT_EQ(m.thickness, 1);
        // Without a minimum number of dashes, the loops below would pass on an empty list.
        ASSERT_GE(m.dashes.size(), 3u);
        for (int d : m.dashes)
            EXPECT_EQ(d, 4);
        for (int g : m.gaps)
            EXPECT_EQ(g, 3);
    }
}

TEST_F(PaperSurfaceTest, PageImageIsSharpAtRatioTwo)
{
    // Painted into an image of device pixel ratio 2, the page is the engine's own drawing at
    // twice the scale, pixel for pixel: nothing is stretched.
    const QSize frame = surface().size();
    // Twice the pixels at ratio 2 keep the logical size equal to the surface's, so the widget
    // paints at its normal layout.
    QImage target(frame * 2, QImage::Format_RGB32);
    target.setDevicePixelRatio(2);
    // The surface has its own render() for snapshots, which hides the one of QWidget. The cast
    // selects the latter, which paints into an image.
    static_cast<QWidget&>(surface()).render(&target);
    const PaperPresentation& p = *surface().state();
    const QImage engine = renderPageImage(*p.page, p.scale, 2);
    // Rounding to whole pixels may differ by up to 2. The comparison below stops 2 pixels short of
    // the target's edges for the same reason, to stay inside the engine's image.
    EXPECT_NEAR(engine.width(), frame.width() * 2, 2);
    EXPECT_NEAR(engine.height(), frame.height() * 2, 2);
    // The page hangs from the frame's bottom edge, so its top may sit a device pixel down.
    int best = std::numeric_limits<int>::max();
    for (int down : {0, 1}) {
        // Compares every third pixel in both directions, once for each possible vertical offset,
        // and keeps the better result. One of the two offsets has to match without a single
        // difference.
        int differing = 0;
        for (int y = 0; y + down < target.height() - 2; y += 3)
            for (int x = 0; x < target.width() - 2; x += 3)
                differing += target.pixel(x, y + down) != engine.pixel(x, y) ? 1 : 0;
        best = std::min(best, differing);
    }
    EXPECT_EQ(best, 0);
}

TEST_F(PaperSurfaceTest, CopyAndDragFollowTheDocumentPermission)
{
    // A known text shows whether copy() wrote to the clipboard at all.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const auto page = workspace->current();
    workspace->setQuickSelection(
        page->selectionForRange(page->string().indexOf(kSentence), int(kSentence.size())));
    surface().copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kSentence);

    // A page of a file that forbids copying (the Workspace refuses to open such files, so the
    // surface is shown its page directly): copy and drags select nothing.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    // Skipping leaves the test here, so the checks above have run but the whole test is reported
    // as skipped.
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is needed to make a file that forbids copying";
    QTemporaryDir dir;
    const QString restricted = dir.filePath(QStringLiteral("restricted.pdf"));
    // execute() waits for the program and returns its exit code, so the file is complete once this
    // passes.
    ASSERT_EQ(QProcess::execute(qpdf, {"--encrypt", "", "owner", "256", "--extract=n", "--",
                                       QStringLiteral(QUOR_RESOURCES_DIR "/FieldGuide.pdf"),
                                       restricted}),
              0);
    const auto document = PDFDocument::fromFile(restricted);
    ASSERT_TRUE(document && !document->allowsCopying());
    PaperSurface alone;
    alone.resize(surface().size());
    alone.setInput(workspace.get());
    // Starts from the live snapshot and swaps only the page and the selection. With the same size
    // and scale, positions measured on the workspace's page also fit this one.
    PaperPresentation p = *surface().state();
    p.page = document->pageAt(1);
    p.selection = p.page->selectionForRange(p.page->string().indexOf(kSentence),
                                            int(kSentence.size()));
    alone.render(p);
    // Makes sure there is a selection to copy. Otherwise the unchanged clipboard below would prove
    // nothing.
    ASSERT_TRUE(alone.selection());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    alone.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    const QRectF r = textBounds(kSentence);
    const QTransform toWidget = alone.pageToWidget();
    for (auto [type, point] : {std::pair{QEvent::MouseButtonPress, r.topLeft()},
                               std::pair{QEvent::MouseMove, r.bottomRight()}}) {
        const QPointF at = toWidget.map(point);
        // A move reports no button of its own and only lists the left one as held, which is how Qt
        // describes a drag.
        QMouseEvent event(type, at, alone.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&alone, &event);
    }
    // The anchor proves that the press arrived, so the missing selection comes from the page's
    // permission and not from a lost event.
    EXPECT_TRUE(alone.anchor());
    EXPECT_FALSE(alone.selection());
}

}  // namespace
}  // namespace quor::testing
