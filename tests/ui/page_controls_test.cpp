// The page controls against a real workspace: the pager follows and moves the shown page, the
// zoom menu's items and the zoom buttons reach the workspace's zoom, and the label shows the
// scale the canvas reports.
#include "ui/action.h"
#include "ui/page_controls.h"
#include "ui/pager.h"
#include "ui/theme.h"
#include "ui_fixture.h"
#include "workspace/appearance.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QtTest/QTest>

namespace quor {
namespace {

class PageControlsTest : public uitest::WidgetTest {};

TEST_F(PageControlsTest, PagerFollowsAndMovesTheShownPage)
{
    auto ws = open("十二页.pdf", 12);
    PageControls controls(*ws);
    Pager* pager = controls.pager();
    EXPECT_EQ(pager->count(), 12);
    EXPECT_EQ(pager->index(), 0);

    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    EXPECT_EQ(ws->pageIndex(), 1);
    EXPECT_EQ(pager->numberButton()->text(), "2");

    ws->go(11);
    EXPECT_EQ(pager->numberButton()->text(), "12");
    EXPECT_FALSE(pager->nextButton()->isEnabled());

    // Deleting pages changes the count the pager shows.
    ws->setSelected({0, 1});
    ws->deletePages();
    EXPECT_EQ(pager->count(), 10);
    EXPECT_EQ(pager->numberButton()->text(), QString::number(ws->pageIndex() + 1));
}

TEST_F(PageControlsTest, ZoomMenuAndButtonsReachTheZoom)
{
    auto ws = open("缩放.pdf", 2);
    PageControls controls(*ws);

    QStringList titles;
    for (QAction* action : controls.zoomMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"适合整页", "50%", "75%", "100%", "125%", "150%", "200%",
                                   "300%"}));

    const std::pair<int, double> items[] = {{1, 0.5}, {3, 1.0}, {7, 3.0}};
    for (auto [position, zoom] : items) {
        controls.zoomMenu()->actions()[position]->trigger();
        ASSERT_TRUE(ws->zoom().has_value()) << position;
        EXPECT_DOUBLE_EQ(*ws->zoom(), zoom);
    }
    controls.zoomMenu()->actions()[0]->trigger();
    EXPECT_EQ(ws->zoom(), std::nullopt);

    // The buttons step from the scale on screen, also when the page is fitted.
    ws->setEffectiveZoom(0.96);
    QTest::mouseClick(controls.zoomInButton(), Qt::LeftButton);
    ASSERT_TRUE(ws->zoom().has_value());
    EXPECT_NEAR(*ws->zoom(), 0.96 * 1.15, 1e-9);
    ws->setEffectiveZoom(0.16);
    QTest::mouseClick(controls.zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(*ws->zoom(), 0.15);
    QTest::mouseClick(controls.fitButton(), Qt::LeftButton);
    EXPECT_EQ(ws->zoom(), std::nullopt);

    EXPECT_EQ(controls.zoomOutButton()->toolTip(), "缩小（⌘−）");
    EXPECT_EQ(controls.zoomInButton()->toolTip(), "放大（⌘+）");
    EXPECT_EQ(controls.fitButton()->toolTip(), "适合整页");
}

TEST_F(PageControlsTest, LabelShowsTheCanvasScaleAndTheCapsuleIsItsOwnSize)
{
    auto ws = open("标签.pdf", 3);
    PageControls controls(*ws);
    EXPECT_EQ(controls.zoomMenuButton()->text(), "100%");
    const std::pair<double, QString> scales[] = {
        {760.0 / 792, "96%"}, {0.125, "13%"}, {4, "400%"}};
    for (const auto& [scale, label] : scales) {
        controls.setScale(scale);
        EXPECT_EQ(controls.zoomMenuButton()->text(), label);
    }
    EXPECT_EQ(controls.zoomMenuButton()->size(), QSize(52, 30));
    controls.adjustSize();
    EXPECT_EQ(controls.sizeHint().height(), 41);
    EXPECT_EQ(controls.height(), 41);
    // 7 + pager + 5 + line 13 + 5 + 34 + 5 + 52 + 5 + 34 + 5 + line 11 + 5 + 34 + 7.
    EXPECT_EQ(controls.sizeHint().width(),
              controls.pager()->sizeHint().width() + 7 + 5 + 13 + 5 + 34 + 5 + 52 + 5 + 34 + 5 +
                  11 + 5 + 34 + 7);
}

// Pictures for a look by eye, dark and light, one with the page number field open. Checked
// here only for the capsule's fill in its middle and clear corners.
TEST_F(PageControlsTest, Pictures)
{
    auto ws = open("图片.pdf", 12);
    ws->go(8);
    const QString folder = QStringLiteral(QUOR_BINARY_DIR "/ui-pictures");
    QDir().mkpath(folder);
    for (bool dark : {true, false}) {
        Appearance::shared().setDark(dark);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::desk.resolve(dark));
        host.setPalette(palette);
        auto* controls = new PageControls(*ws, &host);
        controls->setScale(760.0 / 792);
        controls->move(20, 20);
        host.resize(controls->sizeHint() + QSize(40, 40));
        ASSERT_TRUE(uitest::showActive(host));
        if (!dark)
            QTest::mouseClick(controls->pager()->numberButton(), Qt::LeftButton);
        const QImage image = host.grab().toImage();
        image.save(QStringLiteral("%1/page-controls-%2.png").arg(folder, dark ? "dark" : "light"));
        EXPECT_EQ(image.pixel(20, 20), Theme::desk.resolve(dark).rgb());
        const QRect capsule = controls->geometry();
        EXPECT_EQ(image.pixel(capsule.center().x(), capsule.top() + 3),
                  Theme::floating.resolve(dark).rgb());
    }
}

}  // namespace
}  // namespace quor
