// The root view: column widths at the threshold widths, the organiser taking the whole area,
// the notice letting clicks through, the document dialogs following the workspace, and file
// drops with their open / combine / append rules and the same-document check.
#include "support/corpus.h"
#include "support/scripted_desktop.h"
#include "ui/batch_sheet.h"
#include "ui/crop_sheet.h"
#include "ui/doc_canvas.h"
#include "ui/file_drop.h"
#include "ui/inspector.h"
#include "ui/page_controls.h"
#include "ui/page_images.h"
#include "support/signal_counter.h"
#include "ui/notice.h"
#include "ui/organizer.h"
#include "ui/review_export.h"
#include "ui/sidebar.h"
#include "ui/tool_rail.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

class WorkspaceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
        s = std::make_unique<Workspace>(desktop);
        view = std::make_unique<WorkspaceView>(*s);
        view->resize(1400, 900);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        s.reset();
        WorkspaceResources::setDirectory({});
    }

    QString copyOfSample(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::copy(Workspace::sample(), path);
        return path;
    }

    ScriptedDesktop desktop;
    QTemporaryDir dir;
    std::unique_ptr<Workspace> s;
    std::unique_ptr<WorkspaceView> view;
};

TEST(WorkspaceLayout, ColumnWidthsAtTheThresholds)
{
    struct Case {
        double width;
        Mode mode;
        bool sidebar, inspector, searching;
        int left, right, trailing;
        bool tools;
    } cases[] = {
        {1200, Mode::read, true, true, false, 155, 0, 0, false},
        {1210, Mode::read, true, true, false, 155, 0, 0, false},
        {1211, Mode::read, true, true, false, 182, 0, 0, false},
        {1000, Mode::read, true, true, true, 270, 0, 0, false},
        {1500, Mode::read, true, true, true, 270, 0, 0, false},
        {1500, Mode::read, false, true, false, 0, 0, 0, false},
        {1250, Mode::annotate, true, true, false, 182, 254, 0, true},
        {1251, Mode::annotate, true, true, false, 182, 298, 0, true},
        {1310, Mode::sign, true, true, false, 182, 298, 0, true},
        {1311, Mode::sign, true, true, false, 182, 298, 33, true},
        {1400, Mode::annotate, true, false, false, 182, 0, 33, true},
        {1400, Mode::annotate, true, true, true, 270, 298, 0, true},
    };
    for (const Case& c : cases) {
        const auto layout =
            WorkspaceLayout::compute({c.width, c.mode, c.sidebar, c.inspector, c.searching});
        EXPECT_FALSE(layout.organizer);
        EXPECT_EQ(layout.left, c.left) << c.width;
        EXPECT_EQ(layout.right, c.right) << c.width;
        EXPECT_EQ(layout.canvasTrailing, c.trailing) << c.width;
        EXPECT_EQ(layout.tools, c.tools) << c.width;
        EXPECT_TRUE(layout.pageControls);
    }
    const auto organizing = WorkspaceLayout::compute({1400, Mode::organize, true, true, true});
    EXPECT_TRUE(organizing.organizer);
    EXPECT_EQ(organizing.left + organizing.right + organizing.canvasTrailing, 0);
    EXPECT_FALSE(organizing.tools || organizing.pageControls);
}

TEST_F(WorkspaceViewTest, ChildrenFollowModeAndWidth)
{
    view->resize(1200, 800);
    EXPECT_EQ(view->sidebar()->width(), 155);
    EXPECT_TRUE(view->sidebar()->isVisible());
    EXPECT_FALSE(view->inspector()->isVisible());
    EXPECT_FALSE(view->toolRail()->isVisible());
    EXPECT_EQ(static_cast<QWidget*>(view->canvas())->geometry().left(), 155);
    EXPECT_EQ(static_cast<QWidget*>(view->canvas())->geometry().right(), 1199);
    EXPECT_EQ(static_cast<QWidget*>(view->canvas())->geometry().top(), 64);

    view->resize(1400, 800);
    s->switchMode(Mode::annotate);
    EXPECT_TRUE(view->inspector()->isVisible());
    EXPECT_EQ(view->inspector()->geometry(), QRect(1400 - 298, 64, 298, 736));
    EXPECT_TRUE(view->toolRail()->isVisible());
    EXPECT_EQ(view->toolRail()->x(), 182 + 16);
    EXPECT_EQ(static_cast<QWidget*>(view->canvas())->geometry().right() + 1, 1400 - 298 - 33);

    s->switchMode(Mode::organize);
    EXPECT_TRUE(view->organizer()->isVisible());
    EXPECT_EQ(view->organizer()->geometry(), QRect(0, 64, 1400, 736));
    for (QWidget* hidden : std::initializer_list<QWidget*>{view->sidebar(), view->inspector(),
                                                           view->toolRail(), view->canvas()})
        EXPECT_FALSE(hidden->isVisible());

    s->switchMode(Mode::sign);
    s->setInspector(false);
    EXPECT_FALSE(view->inspector()->isVisible());
    EXPECT_TRUE(view->sidebar()->isVisible());
}

TEST_F(WorkspaceViewTest, EveryPixelIsPaintedInEveryModeZoomAndPixelRatio)
{
    // The view and its columns paint their whole area and are drawn without a fill beneath
    // them, and the page fills only what its image leaves: a pixel any of them missed would show
    // what the window held before. Drawn onto a colour none of them uses.
    const QRgb sentinel = qRgb(255, 0, 255);
    struct Case {
        Mode mode;
        std::optional<double> zoom;
        qreal ratio;
    } cases[] = {
        {Mode::read, std::nullopt, 1}, {Mode::read, std::nullopt, 2}, {Mode::read, 0.37, 1},
        {Mode::read, 1.13, 2},         {Mode::read, 3, 1},            {Mode::annotate, std::nullopt, 1},
        {Mode::annotate, 0.61, 1.5},   {Mode::organize, std::nullopt, 1}, {Mode::sign, 1.7, 1},
    };
    for (const Case& c : cases) {
        s->switchMode(c.mode);
        s->setZoom(c.zoom);
        QApplication::processEvents();
        QImage image(view->size() * c.ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(c.ratio);
        image.fill(sentinel);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int missed = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                missed += row[x] == sentinel;
        }
        EXPECT_EQ(missed, 0) << rawValue(c.mode).toStdString() << " zoom " << c.zoom.value_or(0)
                             << " ratio " << c.ratio;
    }
}

TEST_F(WorkspaceViewTest, AViewMadeAtAKnownSizeDrawsTheShownPageAheadAtTheScaleItShows)
{
    // Made for the size it will have, the view has the shown page drawn on the worker while it
    // is still being made; laid out and painted at that size, it then draws nothing itself.
    // Sizes on both sides of the widths that hide the side bar, with and without it.
    struct Case {
        QSize size;
        bool sidebar;
    } cases[] = {{{1400, 900}, true}, {{1000, 700}, true}, {{2000, 1200}, false}, {{900, 655}, true}};
    for (const Case& c : cases) {
        const QString name = QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
        Workspace ws(desktop);
        ws.setSidebar(c.sidebar);
        WorkspaceView fresh(ws, nullptr, c.size);
        PageImages& images = *fresh.canvas()->images();
        testing::SignalCounter arrived(&images, &PageImages::shownImage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() > 0; }, 10000)) << name.toStdString();
        fresh.resize(c.size);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.canvas()->surface()->repaint();
        EXPECT_EQ(images.uiRenders(), 0) << name.toStdString();
    }
}

TEST_F(WorkspaceViewTest, PartsThatChangeSizeAreLaidOutAgain)
{
    // A longer document widens the page number box of the page controls.
    const QSize before = view->pageControls()->size();
    const QString book = dir.filePath("book.pdf");
    ASSERT_TRUE(QFile::copy(test::corpusPath("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"), book));
    s->open(book);
    QTest::qWait(50);
    EXPECT_GT(view->pageControls()->width(), before.width());
    EXPECT_EQ(view->pageControls()->size(), view->pageControls()->sizeHint());

    // The tool rail takes the height of the mode's tools.
    for (Mode mode : {Mode::annotate, Mode::sign, Mode::annotate}) {
        s->switchMode(mode);
        QTest::qWait(50);
        EXPECT_EQ(view->toolRail()->height(), view->toolRail()->sizeHint().height());
    }
}

TEST_F(WorkspaceViewTest, NoticeSitsAboveTheBottomAndLetsClicksThrough)
{
    s->notify("已导出");
    ASSERT_TRUE(view->notice()->isVisible());
    EXPECT_EQ(view->notice()->text(), "已导出");
    EXPECT_EQ(view->notice()->geometry().bottom() + 1, view->height() - 72);
    EXPECT_NEAR(view->notice()->geometry().center().x(), view->width() / 2, 1);
    EXPECT_NE(view->childAt(view->notice()->geometry().center()), view->notice());

    // A notice on show is laid out once, not again and again (that kept a core busy for as long
    // as a notice showed).
    struct LayoutCounter : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            requests += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    QTest::qWait(200);
    view->removeEventFilter(&counter);
    EXPECT_LE(counter.requests, 2);

    s->setMessage(std::nullopt);
    EXPECT_FALSE(view->notice()->isVisible());
}

TEST_F(WorkspaceViewTest, SheetsFollowTheWorkspaceAndResetItWhenDismissed)
{
    s->setDocumentTool(DocumentTool::crop());
    ASSERT_TRUE(qobject_cast<CropSheet*>(view->sheet()));
    EXPECT_EQ(view->sheet()->windowModality(), Qt::WindowModal);

    // Another value replaces the dialog.
    s->setDocumentTool(DocumentTool::batch(BatchFormat::png));
    auto* batch = qobject_cast<BatchSheet*>(view->sheet());
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->format(), BatchFormat::png);
    s->setDocumentTool(DocumentTool::batch(BatchFormat::text));
    ASSERT_TRUE(qobject_cast<BatchSheet*>(view->sheet()));
    EXPECT_EQ(qobject_cast<BatchSheet*>(view->sheet())->format(), BatchFormat::text);

    // Dismissing it by any means clears the request.
    view->sheet()->reject();
    EXPECT_FALSE(s->documentTool());
    EXPECT_FALSE(view->sheet());

    s->setShowingReview(true);
    ASSERT_TRUE(qobject_cast<ReviewExport*>(view->sheet()));
    view->sheet()->close();
    EXPECT_FALSE(s->showingReview());

    // A request withdrawn by the workspace closes the dialog without asking again.
    s->setDocumentTool(DocumentTool::crop());
    QPointer<QDialog> crop = view->sheet();
    s->setDocumentTool(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(view->sheet());
    EXPECT_TRUE(!crop || !crop->isVisible());
}

TEST(FileDrop, PlansFollowTheFilesAndTheMode)
{
    const QUrl pdf = QUrl::fromLocalFile("/tmp/Report.PDF");
    const QUrl png = QUrl::fromLocalFile("/tmp/photo.png");
    const QUrl other = QUrl::fromLocalFile("/tmp/second.pdf");
    const QUrl web("https://example.com/a.pdf");
    using A = FileDrop::Action;
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool appends;
        A action;
    } cases[] = {
        {"one PDF, any case", {pdf}, false, A::open},
        {"one image", {png}, false, A::combine},
        {"two PDFs", {pdf, other}, false, A::combine},
        {"organising a document", {pdf}, true, A::append},
        {"a link among files", {pdf, web}, false, A::none},
        {"a link while appending", {web}, true, A::none},
        {"nothing", {}, false, A::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDrop::plan(c.urls, c.appends).action, c.action) << c.name;
    EXPECT_EQ(FileDrop::plan({pdf, other}, false).paths, (QStringList{"/tmp/Report.PDF", "/tmp/second.pdf"}));

    // Appending: only in the organising mode, and not onto the untouched sample.
    EXPECT_TRUE(FileDrop::appends(Mode::organize, false, false));
    EXPECT_FALSE(FileDrop::appends(Mode::organize, true, false));
    EXPECT_TRUE(FileDrop::appends(Mode::organize, true, true));
    EXPECT_FALSE(FileDrop::appends(Mode::read, false, true));
}

TEST_F(WorkspaceViewTest, DroppedFilesOpenLaterAndOnlyOnTheSameDocument)
{
    const QString report = copyOfSample("Report.PDF");
    EXPECT_FALSE(view->dropUrls({}));

    // A drop acts on a later turn of the event loop.
    ASSERT_TRUE(view->dropUrls({QUrl::fromLocalFile(report)}));
    EXPECT_TRUE(s->isSample());
    QApplication::processEvents();
    EXPECT_EQ(s->filename(), "Report.PDF");

    // Another document opened meanwhile: the drop is dropped.
    const QString other = copyOfSample("其他.pdf");
    ASSERT_TRUE(view->dropUrls({QUrl::fromLocalFile(copyOfSample("迟到.pdf"))}));
    s->open(other);
    QApplication::processEvents();
    EXPECT_EQ(s->filename(), "其他.pdf");

    // Two files make a new combined document.
    ASSERT_TRUE(view->dropUrls({QUrl::fromLocalFile(report), QUrl::fromLocalFile(other)}));
    QApplication::processEvents();
    EXPECT_EQ(s->filename(), "合并文档.pdf");
    EXPECT_EQ(s->count(), 8);

    // Organising an opened document appends to it (a combined document is never the sample).
    s->switchMode(Mode::organize);
    ASSERT_TRUE(view->dropUrls({QUrl::fromLocalFile(report)}));
    QApplication::processEvents();
    EXPECT_EQ(s->filename(), "合并文档.pdf");
    EXPECT_EQ(s->count(), 12);

    // A corrupt file shows the reading alert and leaves the document as it was.
    QFile bad(dir.filePath("坏.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no pdf here");
    bad.close();
    s->switchMode(Mode::read);
    desktop.alertAnswers.push_back(1002);  // the combined document is unexported: discard
    ASSERT_TRUE(view->dropUrls({QUrl::fromLocalFile(bad.fileName())}));
    QApplication::processEvents();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0], "无法读取「坏.pdf」。请检查文件格式和访问权限。");
    EXPECT_EQ(s->count(), 12);
    desktop.alertAnswers.clear();
}

}  // namespace
}  // namespace quor
