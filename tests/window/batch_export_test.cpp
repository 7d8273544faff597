// Exporting page images from the live window: the File menu opens the export sheet, the pages
// and the resolution are chosen with the mouse and keyboard, the folder panel is answered,
// and the files appear; an export cancelled half-way leaves nothing behind.
#include "live_input.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/page_geometry.h"
#include "ui/batch_job.h"
#include "ui/batch_sheet.h"
#include "ui/notice.h"
#include "ui/press.h"
#include "ui/segmented_picker.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace quor {
namespace {

// An item of a popup menu, found by its text; nullptr when there is none.
QAction* itemNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

// Opens the menu of the bar titled menuTitle with a click and clicks its item; the sheet that
// the item brings up, once it is on screen.
BatchSheet* openFromMenu(PaperApp& app, const QString& menuTitle, const QString& itemTitle)
{
    QMenuBar* bar = app.menuBar();
    QAction* title = itemNamed(bar->actions(), menuTitle);
    if (!title || !title->menu()) {
        ADD_FAILURE() << "no menu " << menuTitle.toStdString();
        return nullptr;
    }
    live::click(bar, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    if (!live::waitUntil([&] { return menu->isVisible() && menu->windowHandle() &&
                                      menu->windowHandle()->isExposed(); })) {
        ADD_FAILURE() << "the menu did not open";
        return nullptr;
    }
    QAction* item = itemNamed(menu->actions(), itemTitle);
    if (!item) {
        ADD_FAILURE() << "no item " << itemTitle.toStdString();
        return nullptr;
    }
    live::click(menu, menu->actionGeometry(item).center());

    BatchSheet* sheet = nullptr;
    live::waitUntil([&] {
        sheet = qobject_cast<BatchSheet*>(app.view()->sheet());
        return sheet && sheet->windowHandle() && sheet->windowHandle()->isExposed();
    });
    EXPECT_FALSE(menu->isVisible());
    return sheet;
}

// Chooses an item of a pop-up box the way a user does: a click opens the list, a click on
// the item picks it.
void choose(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    live::click(box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(live::waitUntil([&] { return list->isVisible() && list->window()->windowHandle() &&
                                             list->window()->windowHandle()->isExposed(); }));
    QTest::qWait(50);
    live::click(list->viewport(), list->visualRect(box->model()->index(row, 0)).center());
    ASSERT_TRUE(live::waitUntil([&] { return !list->isVisible(); }));
}

// Every entry of a folder, hidden ones included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(LiveBatchExport, ImagesOfATypedPageRangeThroughTheFileMenu)
{
    live::LiveApp live(QStringLiteral("004-pdflatex-4-pages/pdflatex-4-pages.pdf"));
    ASSERT_TRUE(live.mapped);
    Workspace& s = live.workspace();
    ASSERT_EQ(s.count(), 4);

    BatchSheet* sheet = openFromMenu(*live.app, "文件", "导出图片…");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->chosenFormat(), BatchFormat::png);

    // Pages: the typed range "1-2".
    live::click(sheet->scopePicker()->button(int(BatchSheet::Scope::range)));
    ASSERT_EQ(sheet->scope(), BatchSheet::Scope::range);
    ASSERT_TRUE(sheet->rangeField()->hasFocus());
    for (char c : QByteArray("1-2"))
        QTest::keyClick(live::windowOf(sheet), c);
    EXPECT_EQ(sheet->rangeField()->text(), "1-2");
    EXPECT_EQ(sheet->pages(), (std::vector<int>{0, 1}));
    EXPECT_EQ(sheet->status()->text(), "已选 2 页");

    // Resolution: 72 dpi, one pixel per point.
    choose(sheet->dpiBox(), "72 dpi");
    ASSERT_EQ(sheet->dpi(), 72);

    QTemporaryDir out;
    live.desktop.openPanelAnswers.push_back(QStringList{out.path()});
    live::click(sheet->exportButton());
    ASSERT_EQ(live.desktop.openPanels.size(), 1u);
    EXPECT_TRUE(live.desktop.openPanels[0].chooseFolders);
    EXPECT_FALSE(live.desktop.openPanels[0].chooseFiles);

    // The end: the sheet closes, the notice names the folder, the folder is revealed.
    ASSERT_TRUE(live::waitUntil([&] { return !live.app->view()->sheet() && !s.documentTool(); }, 30000));
    const QString folder = QDir(out.path()).filePath("pdflatex-4-pages - PNG");
    EXPECT_EQ(entries(out.path()), QStringList{"pdflatex-4-pages - PNG"});
    EXPECT_EQ(live.desktop.revealed, std::vector<QString>{folder});
    EXPECT_EQ(live.app->view()->notice()->text(), "已导出「pdflatex-4-pages - PNG」");

    ASSERT_EQ(entries(folder), (QStringList{"Page-0001.png", "Page-0002.png"}));
    for (int i = 0; i < 2; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("Page-000%1.png").arg(i + 1));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "png") << path.toStdString();
        const QSizeF points = displayedSize(*s.document()->pageAt(i));
        EXPECT_EQ(reader.size(), QSize(int(std::ceil(points.width() - 1e-7)),
                                       int(std::ceil(points.height() - 1e-7))))
            << path.toStdString();
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // The page's text is drawn: some pixels are dark.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20) << path.toStdString();
    }
}

TEST(LiveBatchExport, EscapeHalfWayThroughAnExportOfAllPagesLeavesNothingBehind)
{
    // A long document at the highest resolution, so the export is surely still running when
    // the key is pressed.
    live::LiveApp live(QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"));
    ASSERT_TRUE(live.mapped);
    Workspace& s = live.workspace();
    const int count = s.count();
    ASSERT_GT(count, 20);

    BatchSheet* sheet = openFromMenu(*live.app, "文件", "导出图片…");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->scope(), BatchSheet::Scope::all);
    choose(sheet->dpiBox(), "300 dpi");
    ASSERT_EQ(sheet->dpi(), 300);
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("已选 %1 页").arg(count));

    QTemporaryDir out;
    live.desktop.openPanelAnswers.push_back(QStringList{out.path()});
    live::click(sheet->exportButton());
    ASSERT_TRUE(sheet->exporting());

    // Wait until some pages are written, then press Escape.
    static const QRegularExpression progress(QStringLiteral("^第 (\\d+) / (\\d+) 页"));
    int done = 0;
    ASSERT_TRUE(live::waitUntil([&] {
        const QRegularExpressionMatch m = progress.match(sheet->progressText()->text());
        done = m.hasMatch() ? m.captured(1).toInt() : 0;
        return done >= 2;
    }, 60000)) << "no progress shown";
    ASSERT_LT(done, count / 2);
    const QStringList meanwhile = entries(out.path());
    ASSERT_EQ(meanwhile.size(), 1);
    EXPECT_TRUE(meanwhile[0].startsWith(".quor-")) << meanwhile[0].toStdString();
    live::key(sheet, Qt::Key_Escape);

    // The job stops, the sheet closes without a notice or a revealed folder, and the chosen
    // folder holds neither the output folder nor a staging folder.
    ASSERT_TRUE(live::waitUntil([&] { return !live.app->view()->sheet(); }, 30000));
    EXPECT_FALSE(s.documentTool().has_value());
    EXPECT_FALSE(BatchJob::anyRunning());
    EXPECT_TRUE(live.desktop.revealed.empty());
    EXPECT_TRUE(live.app->view()->notice()->text().isEmpty() || !live.app->view()->notice()->isVisible());
    EXPECT_EQ(entries(out.path()), QStringList());
    EXPECT_FALSE(QDir(out.path()).exists("GeoTopo-komprimiert - PNG"));
}

}  // namespace
}  // namespace quor
