// Pictures of the three sheets in both appearances, and of the batch sheet while its export
// runs, for a look by eye (build/ui-pictures). Checked here for the frame colour and for drawn
// content.
#include "ui_fixture.h"

#include "ui/batch_sheet.h"
#include "ui/crop_sheet.h"
#include "ui/review_export.h"
#include "ui/review_row.h"
#include "workspace/appearance.h"

#include <QDir>
#include <QImage>

namespace quor {
namespace {

class SheetPictures : public uitest::WidgetTest {
protected:
    // Shows the sheet, stores its picture and makes two rough checks. The pixel near the top right
    // corner must have the frame colour, and it then serves as the background for the second
    // check.
    void save(QWidget& sheet, const QString& name, bool dark)
    {
        const QString folder = QStringLiteral(QUOR_BINARY_DIR "/ui-pictures");
        QDir().mkpath(folder);
        sheet.show();
        uitest::spin(30);
        const QImage image = sheet.grab().toImage();
        ASSERT_FALSE(image.isNull());
        image.save(QStringLiteral("%1/%2-%3.png").arg(folder, name, dark ? "dark" : "light"));
        EXPECT_EQ(image.pixel(image.width() - 2, 2), Theme::frame.resolve(dark).rgb()) << name.toStdString();
        // Of every third pixel in both directions, more than 200 must differ from the frame
        // colour, so a sheet that painted only its background fails.
        int differing = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                differing += image.pixel(x, y) != image.pixel(image.width() - 2, 2);
        EXPECT_GT(differing, 200) << name.toStdString();
    }
};

TEST_F(SheetPictures, EverySheetInBothAppearances)
{
    auto ws = open("季度报告 终稿.pdf", 30);
    ws->switchMode(Mode::annotate);
    ws->setTool(Tool::check);
    // Marks on several pages give the review sheet several rows. The page with index 2 also gets a
    // note below, whose text must be queued before it is placed.
    for (int index : {0, 2, 5, 6}) {
        ws->go(index);
        ws->place({100, 100});
    }
    ws->go(2);
    desktop.textPromptAnswers = {QStringLiteral("请核对")};
    ws->setTool(Tool::note);
    ws->place({300, 400});
    ws->switchMode(Mode::organize);
    ws->setSelected({2, 3, 4});

    for (bool dark : {true, false}) {
        // Set before the sheets are built, so each is created and painted in the appearance its
        // file name states.
        Appearance::shared().setDark(dark);
        {
            BatchSheet sheet(*ws, BatchFormat::png);
            save(sheet, "batch-sheet", dark);
        }
        {
            BatchSheet sheet(*ws, BatchFormat::split);
            sheet.setScope(BatchSheet::Scope::range);
            sheet.setRange("3-1");
            save(sheet, "batch-sheet-range", dark);
        }
        {
            CropSheet sheet(*ws);
            sheet.setRegion(QRectF(0.1, 0.08, 0.7, 0.5));
            save(sheet, "crop-sheet", dark);
        }
        {
            ReviewExport sheet(*ws);
            // Clicks the second row, if there is one, to show a changed tick. The void() gives
            // both branches of the conditional the same type.
            sheet.rows().size() > 1 ? sheet.rows()[1]->click() : void();
            save(sheet, "review-export", dark);
        }
    }

    // The batch sheet while its export runs.
    Appearance::shared().setDark(true);
    const QString out = path("out");
    QDir().mkpath(out);
    BatchSheet sheet(*ws, BatchFormat::png);
    sheet.setScope(BatchSheet::Scope::all);
    // Thirty pages at this resolution give the export enough work to be caught while it runs.
    sheet.setDpi(300);
    desktop.openPanelAnswers = {QStringList{out}};
    sheet.show();
    sheet.startExport();
    ASSERT_TRUE(uitest::waitUntil([&] { return sheet.progressText()->text().contains("约剩"); },
                                  30000));
    save(sheet, "batch-sheet-running", true);
    // Cancels the export and then waits for it to stop, because the sheet is a local object that
    // is destroyed when the test ends.
    sheet.reject();
    ASSERT_TRUE(uitest::waitUntil([&] { return !sheet.exporting(); }, 20000));
}

}  // namespace
}  // namespace quor
