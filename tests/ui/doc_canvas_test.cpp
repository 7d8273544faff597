// The reading canvas on the sample: the surface's frame and the scroll indicators in the
// widget, the scale it announces, pinch and Ctrl+wheel zoom within the limits, the quick
// actions bar's placement, copy and highlight, and the neighbouring pages prefetched off the
// UI thread.
#include "canvas_fixture.h"

#include "canvas/quick_action_layout.h"
#include "engine/pdf_page.h"
#include "model/page_geometry.h"
#include "support/signal_counter.h"
#include "ui/action.h"
#include "ui/page_images.h"
#include "ui/quick_actions.h"
#include "ui/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>

namespace quor::testing {
namespace {

const QString kSentence = QStringLiteral("潮水每天大约涨落两次");

class DocCanvasTest : public CanvasTest {
protected:
    std::optional<PDFSelection> sentence() const
    {
        const auto page = workspace->current();
        return page->selectionForRange(page->string().indexOf(kSentence), int(kSentence.size()));
    }
    void pinch(Qt::NativeGestureType type, qreal value)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 1, QPointF(500, 400),
                                  QPointF(500, 400), canvas->mapToGlobal(QPointF(500, 400)), value,
                                  QPointF(), 0);
        QApplication::sendEvent(canvas.get(), &event);
    }
};

TEST_F(DocCanvasTest, FrameIndicatorsAndScale)
{
    const QSizeF page = displayedSize(*workspace->current());
    const CanvasGeometry fit = canvasGeometry(QSizeF(1000, 800), page, std::nullopt);
    EXPECT_DOUBLE_EQ(canvas->scale(), fit.scale);
    EXPECT_DOUBLE_EQ(workspace->effectiveZoom(), fit.scale);
    EXPECT_NEAR(surface().width(), fit.frame.width(), 1);
    EXPECT_NEAR(surface().height(), fit.frame.height(), 1);
    EXPECT_NEAR(surface().geometry().center().x(), 500, 1);
    EXPECT_FALSE(canvas->indicators().vertical);
    EXPECT_FALSE(canvas->indicators().horizontal);

    SignalCounter announced(canvas.get(), &DocCanvas::scaleChanged);
    workspace->setZoom(2);
    EXPECT_EQ(announced.take(), 1);
    EXPECT_DOUBLE_EQ(workspace->effectiveZoom(), 2);
    EXPECT_EQ(surface().size(), QSize(968, 768));
    ASSERT_TRUE(canvas->indicators().vertical);
    EXPECT_NEAR(canvas->indicators().vertical->height(), 768.0 * 768 / (page.height() * 2), 1e-9);

    // Painted: desk behind, the capsule in its place.
    const QImage image = canvas->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), Theme::desk.color().rgb());
    const QRectF bar = *canvas->indicators().vertical;
    EXPECT_NE(image.pixelColor(bar.center().toPoint()).rgb(), Theme::desk.color().rgb());

    // Resizing to the same scale announces nothing.
    workspace->setPan(QPointF(0.5, 0.5));
    EXPECT_EQ(announced.take(), 0);
}

TEST_F(DocCanvasTest, PinchAndControlWheelZoomWithinLimits)
{
    workspace->setZoom(1);
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, 0.005);  // below the smallest change a pinch reacts to
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 1);
    pinch(Qt::ZoomNativeGesture, 0.995);  // magnification 2
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 2);
    pinch(Qt::ZoomNativeGesture, 3);  // magnification 5 from 1: stops at 4
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 4);
    pinch(Qt::EndNativeGesture, 0);
    // The next pinch starts from the scale then on screen.
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, -0.5);
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 2);
    pinch(Qt::ZoomNativeGesture, -0.49);  // magnification 0.01 from 4: stops at 0.15
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 0.15);
    pinch(Qt::EndNativeGesture, 0);

    workspace->setZoom(1);
    wheel({}, {0, 120}, 1000, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(*workspace->zoom(), 1.15);
    wheel({}, {0, -240}, 1100, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_NEAR(*workspace->zoom(), 1.15 / 1.15 / 1.15, 1e-12);
    EXPECT_EQ(workspace->pageIndex(), 1);  // zooming turns no page
}

TEST_F(DocCanvasTest, QuickActionsFollowTheSelectionAndCopy)
{
    QuickActions& bar = *canvas->quickActions();
    EXPECT_FALSE(bar.isVisible());
    workspace->setQuickSelection(sentence());
    ASSERT_TRUE(bar.isVisible());
    const CanvasGeometry& g = canvas->geometry();
    const auto centre = quickActionCentre(displayedSelectionBounds(*sentence(), *workspace->current()),
                                          g.frame, g.scale, g.overflow, workspace->pan());
    ASSERT_TRUE(centre);
    EXPECT_NEAR(bar.geometry().center().x(), g.frameRect.left() + centre->x(), 1);
    EXPECT_NEAR(bar.geometry().center().y(), g.frameRect.top() + centre->y(), 1);
    EXPECT_EQ(bar.highlightButton()->height(), 30);

    // Scrolled out of view on a zoomed page the bar hides; the selection stays.
    workspace->setZoom(4);
    workspace->setPan(QPointF(0.5, 0));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(workspace->quickSelection());
    workspace->setZoom(std::nullopt);
    EXPECT_TRUE(bar.isVisible());

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    bar.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kSentence);
    EXPECT_FALSE(workspace->quickSelection());
    EXPECT_FALSE(bar.isVisible());

    // Highlight from the bar marks the text with the current colour.
    workspace->setQuickSelection(sentence());
    const size_t marks = workspace->marks().size();
    static_cast<QAbstractButton*>(bar.highlightButton())->click();
    EXPECT_EQ(workspace->marks().size(), marks + 1);
}

TEST_F(DocCanvasTest, NeighboursArePrefetchedAndTurningRendersNothingOnTheUiThread)
{
    PageImages& images = *canvas->images();
    // The document is handed to the worker once things are quiet, then both neighbours come.
    QElapsedTimer clock;
    clock.start();
    while (images.prefetched() < 2 && clock.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_EQ(images.prefetched(), 2);
    EXPECT_EQ(images.snapshots(), 1);
    const int renders = images.uiRenders();
    key(Qt::Key_Right);
    surface().repaint();
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    surface().repaint();
    EXPECT_EQ(images.uiRenders(), renders);
    EXPECT_LE(images.count(), PageImages::kEntries);

    // After an edit and a new zoom, the neighbours come from a new snapshot of the edited
    // document; the shown page is drawn at once on the UI thread.
    workspace->setTool(Tool::box);
    press(QPointF(100, 100), 1000);
    release(QPointF(200, 200), 1100);
    ASSERT_EQ(workspace->pageIndex(), 0);
    const int before = images.prefetched();
    workspace->setZoom(1.5);
    surface().repaint();
    const int afterZoom = images.uiRenders();
    clock.restart();
    while (images.prefetched() <= before && clock.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(images.snapshots(), 2);
    key(Qt::Key_Right);
    surface().repaint();
    EXPECT_EQ(images.uiRenders(), afterZoom);
}

TEST_F(DocCanvasTest, TheFirstPageIsDrawnAheadOnTheWorkerWhenTheSizeIsKnown)
{
    struct Case {
        const char* name;
        QSize warmedAt;
        QSize shownAt;
        int uiRenders;  // pages drawn on the UI thread for the first frames
    } cases[] = {
        {"the size the window shows", {900, 700}, {900, 700}, 0},
        {"another size: drawn at once", {900, 700}, {800, 600}, 1},
    };
    for (const Case& c : cases) {
        Workspace s(desktop);
        DocCanvas fresh(s);
        fresh.resize(c.warmedAt);
        fresh.warmUp();
        SignalCounter arrived(fresh.images(), &PageImages::shownImage);
        fresh.resize(c.shownAt);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.surface()->repaint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() > 0 || c.uiRenders > 0; }, 10000))
            << c.name;
        fresh.surface()->repaint();
        EXPECT_EQ(fresh.images()->uiRenders(), c.uiRenders) << c.name;
        // Either way the page is on screen now, not the blank page.
        const QImage shot = fresh.surface()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < shot.height(); y += 8)
            for (int x = 0; x < shot.width(); x += 8)
                inked += QColor(shot.pixel(x, y)).lightness() < 200;
        EXPECT_GT(inked, 20) << c.name;
    }
}

}  // namespace
}  // namespace quor::testing
