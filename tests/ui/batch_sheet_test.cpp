// The batch export sheet: its page list (scope, typed ranges and the hint), the format's
// setting, the folder name, and real exports through the sheet on a worker thread: written,
// cancelled half-way (nothing left behind, the window kept responsive), failed (shown in the
// sheet), abandoned with the sheet, and cancelled for quitting.
#include "ui_fixture.h"

#include "engine/pdf_builder.h"
#include "io/batch_export.h"
#include "support/scanned_text.h"
#include "ui/action.h"
#include "ui/batch_job.h"
#include "ui/batch_sheet.h"
#include "ui/press.h"
#include "ui/segmented_picker.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace quor {
namespace {

using uitest::waitUntil;

class BatchSheetTest : public uitest::WidgetTest {
protected:
    // Everything in a folder, hidden entries included.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QString outputs()
    {
        const QString folder = path("out");
        QDir().mkpath(folder);
        return folder;
    }
};

// The longest pause of the event loop the window may show while a job runs beside it. Under
// AddressSanitizer every allocation of the job and of the loop costs several times as much, so
// the bound is wider there; a job run on the window's thread still pauses it for seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kLongestGapMs = 1000;
#else
constexpr qint64 kLongestGapMs = 250;
#endif

// How long the event loop stayed away: a timer firing every 10 ms, standing for the window's
// repaints, records the longest pause between two of its turns.
class LoopWatch {
public:
    LoopWatch()
    {
        clock_.start();
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            longestGap_ = std::max(longestGap_, clock_.elapsed() - last_);
            last_ = clock_.elapsed();
        });
        ticker_.start(10);
    }
    void stop() { ticker_.stop(); }
    qint64 elapsed() const { return clock_.elapsed(); }
    qint64 longestGap() const { return longestGap_; }

private:
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 last_ = 0;
    qint64 longestGap_ = 0;
};

TEST_F(BatchSheetTest, TypedRangesGiveThePagesOrTheHint)
{
    auto ws = open("report.pdf", 10);
    BatchSheet sheet(*ws, BatchFormat::png);
    sheet.setScope(BatchSheet::Scope::range);
    EXPECT_TRUE(sheet.rangeField()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.rangeField()->placeholderText(), "例如 1-3, 5");

    const struct {
        const char* text;
        std::vector<int> pages;
        bool hint;
    } cases[] = {
        {"", {}, false},  // nothing typed: no hint, but nothing to export either
        {"1-3, 5", {0, 1, 2, 4}, false},
        {"5，1", {0, 4}, false},
        {" 2 - 4 ", {1, 2, 3}, false},
        {"3-1", {}, true},
        {"abc", {}, true},
        {"11", {}, true},
        {"1,", {}, true},
    };
    for (const auto& c : cases) {
        sheet.setRange(QString::fromUtf8(c.text));
        EXPECT_EQ(sheet.pages(), c.pages) << c.text;
        EXPECT_EQ(sheet.rangeHint()->isVisibleTo(&sheet), c.hint) << c.text;
        EXPECT_EQ(sheet.exportButton()->isEnabled(), !c.pages.empty()) << c.text;
        EXPECT_EQ(sheet.status()->text(),
                  QStringLiteral("已选 %1 页").arg(c.pages.size())) << c.text;
    }
    EXPECT_EQ(sheet.rangeHint()->text(), "请输入有效页码，例如 1-3, 5。");

    // Typing goes through the field as well.
    sheet.setRange({});
    QTest::keyClicks(sheet.rangeField(), "2-3");
    EXPECT_EQ(sheet.pages(), (std::vector<int>{1, 2}));
}

TEST_F(BatchSheetTest, ScopeStartsFromTheModeAndTheSelection)
{
    auto ws = open("report.pdf", 6);
    const auto middle = [](const BatchSheet& sheet) {
        const auto& items = sheet.scopePicker()->items();
        return items.size() == 3 ? items[1].title : QString();
    };

    // Reading: the middle segment is the current page.
    ws->go(3);
    {
        BatchSheet sheet(*ws, BatchFormat::text);
        EXPECT_EQ(sheet.scope(), BatchSheet::Scope::all);
        EXPECT_EQ(sheet.pages().size(), 6u);
        EXPECT_EQ(middle(sheet), "当前页");
        QTest::mouseClick(sheet.scopePicker()->button(int(BatchSheet::Scope::selection)),
                          Qt::LeftButton);
        EXPECT_EQ(sheet.scope(), BatchSheet::Scope::selection);
        EXPECT_EQ(sheet.pages(), std::vector<int>{3});
    }

    ws->switchMode(Mode::organize);
    ws->setSelected({1, 2, 4});
    {
        BatchSheet sheet(*ws, BatchFormat::text);
        EXPECT_EQ(sheet.scope(), BatchSheet::Scope::selection);
        EXPECT_EQ(middle(sheet), "所选页");
        EXPECT_EQ(sheet.pages(), (std::vector<int>{1, 2, 4}));
    }
    ws->setSelected({2});
    {
        BatchSheet sheet(*ws, BatchFormat::text);
        EXPECT_EQ(sheet.scope(), BatchSheet::Scope::all);
        EXPECT_EQ(middle(sheet), "所选页");
    }
    // Nothing selected in organise mode: no middle segment.
    ws->setSelected({});
    BatchSheet sheet(*ws, BatchFormat::text);
    ASSERT_EQ(sheet.scopePicker()->items().size(), 2u);
    EXPECT_EQ(sheet.scopePicker()->items()[1].title, "指定页码");
}

TEST_F(BatchSheetTest, EachFormatShowsItsOneSettingWithinBounds)
{
    auto ws = open("five.pdf", 5);
    BatchSheet sheet(*ws, BatchFormat::split);
    EXPECT_EQ(sheet.formatBox()->count(), 6);
    EXPECT_EQ(sheet.formatBox()->currentText(), "拆分 PDF");
    EXPECT_EQ(sheet.formatBox()->itemText(4), "扫描件转可搜索 PDF（OCR）");
    EXPECT_TRUE(sheet.stepperLabel()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.dpiBox()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.stepperLabel()->text(), "每 1 页生成一份 PDF");
    EXPECT_FALSE(sheet.stepperDown()->isEnabled());
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(sheet.stepperUp(), Qt::LeftButton);
    EXPECT_EQ(sheet.groupSize(), 5);
    EXPECT_FALSE(sheet.stepperUp()->isEnabled());
    EXPECT_EQ(sheet.stepperLabel()->text(), "每 5 页生成一份 PDF");
    sheet.setGroupSize(0);
    EXPECT_EQ(sheet.groupSize(), 1);

    sheet.setChosenFormat(BatchFormat::jpeg);
    EXPECT_EQ(sheet.format(), BatchFormat::split);  // the sheet keeps its identity
    EXPECT_FALSE(sheet.stepperLabel()->isVisibleTo(&sheet));
    ASSERT_TRUE(sheet.dpiBox()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.dpiBox()->currentText(), "144 dpi");
    EXPECT_EQ(sheet.note()->text(), "按裁剪后的可见范围逐页导出，包含可见批注。");
    sheet.setDpi(300);
    EXPECT_EQ(sheet.dpiBox()->currentText(), "300 dpi");
    sheet.setDpi(200);  // not offered
    EXPECT_EQ(sheet.dpi(), 300);
    sheet.setChosenFormat(BatchFormat::compress);
    EXPECT_FALSE(sheet.dpiBox()->isVisibleTo(&sheet));
    EXPECT_TRUE(sheet.note()->text().startsWith("将页面转为最高 110 dpi 的图片。"));

    // A one-page document cannot be split into parts of more than one page.
    auto single = open("single.pdf", 1);
    BatchSheet one(*single, BatchFormat::split);
    EXPECT_EQ(one.maxGroupSize(), 1);
    EXPECT_FALSE(one.stepperUp()->isEnabled());
    one.setGroupSize(2);
    EXPECT_EQ(one.groupSize(), 1);
}

TEST_F(BatchSheetTest, FolderNamesCountOnWhileTaken)
{
    const QString parent = outputs();
    EXPECT_EQ(BatchSheet::outputFolder(parent, "report.pdf", BatchFormat::png),
              parent + "/report - PNG");
    QDir(parent).mkdir("report - PNG");
    QDir(parent).mkdir("report - PNG 2");
    EXPECT_EQ(BatchSheet::outputFolder(parent, "report.pdf", BatchFormat::png),
              parent + "/report - PNG 3");
    // A file of that name counts as taken too; other formats have their own names.
    QFile taken(parent + "/季度 报告.v2 - Compressed");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_EQ(BatchSheet::outputFolder(parent, "季度 报告.v2.pdf", BatchFormat::compress),
              parent + "/季度 报告.v2 - Compressed 2");
    EXPECT_EQ(BatchSheet::outputFolder(parent, "report.pdf", BatchFormat::searchable),
              parent + "/report - OCR");
}

TEST_F(BatchSheetTest, TimeLeftOnceAFewPagesAreDone)
{
    const struct {
        qint64 elapsed;
        int done, total;
        const char* text;
    } cases[] = {
        {2000, 2, 50, ""},            // too early to tell
        {3000, 3, 50, "约剩 47 秒"},  // a second a page
        {1000, 3, 4, "约剩 1 秒"},    // rounds up, never says 0
        {30000, 5, 50, "约剩 5 分钟"},
        {9000, 50, 50, ""},           // done
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchSheet::timeLeft(c.elapsed, c.done, c.total), QString::fromUtf8(c.text))
            << c.done << "/" << c.total;
}

TEST_F(BatchSheetTest, ExportsTwoPagesAsImagesThroughTheFolderPanel)
{
    auto ws = open("report.pdf", 3);
    const QString parent = outputs();
    BatchSheet sheet(*ws, BatchFormat::png);
    sheet.open();
    sheet.setScope(BatchSheet::Scope::range);
    sheet.setRange("2-3");
    desktop.openPanelAnswers = {QStringList{parent}};
    QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);

    ASSERT_EQ(desktop.openPanels.size(), 1u);
    EXPECT_TRUE(desktop.openPanels[0].chooseFolders);
    EXPECT_FALSE(desktop.openPanels[0].chooseFiles);
    EXPECT_TRUE(desktop.openPanels[0].createFolders);
    EXPECT_EQ(desktop.openPanels[0].prompt, "导出");
    EXPECT_TRUE(sheet.exporting());
    EXPECT_FALSE(sheet.exportButton()->isEnabled());
    EXPECT_EQ(sheet.status()->text(), "正在导出…");

    ASSERT_TRUE(waitUntil([&] { return !sheet.exporting(); }, 20000));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
    const QString folder = parent + "/report - PNG";
    EXPECT_EQ(entries(parent), QStringList{"report - PNG"});
    EXPECT_EQ(entries(folder), (QStringList{"Page-0002.png", "Page-0003.png"}));
    // 612 x 792 points at 144 dpi.
    const QImage image(folder + "/Page-0003.png");
    EXPECT_EQ(image.size(), QSize(1224, 1584));
    EXPECT_EQ(ws->message(), "已导出「report - PNG」");
    ASSERT_EQ(desktop.revealed.size(), 1u);
    EXPECT_EQ(desktop.revealed[0], folder);
}

TEST_F(BatchSheetTest, CancellingHalfWayLeavesNothingAndKeepsTheWindowResponsive)
{
    auto ws = open("long.pdf", 30);
    const QString parent = outputs();
    BatchSheet sheet(*ws, BatchFormat::png);
    sheet.setDpi(300);
    sheet.open();
    desktop.openPanelAnswers = {QStringList{parent}};

    // A timer stands for the window's repaints: it must keep firing while the job runs.
    LoopWatch watch;
    sheet.startExport();
    ASSERT_TRUE(sheet.exporting());

    ASSERT_TRUE(waitUntil([&] { return sheet.progressText()->text().startsWith("第 2 / 30 页"); },
                          20000));
    EXPECT_TRUE(sheet.progressText()->isVisible());

    // Escape cancels the job; the sheet stays until the job has stopped.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.exporting());
    ASSERT_TRUE(waitUntil([&] { return !sheet.exporting(); }, 20000));
    watch.stop();

    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(entries(parent).isEmpty()) << entries(parent).join(", ").toStdString();
    EXPECT_FALSE(ws->message());
    EXPECT_TRUE(desktop.revealed.empty());
    EXPECT_LT(watch.longestGap(), kLongestGapMs);
}

TEST_F(BatchSheetTest, RecognisingAScanRunsBesideTheWindowAndStopsWithinAPage)
{
    // Eight image-only pages of scanned text.
    const QSizeF size(595, 260);
    const QImage scan = test::scannedText(
        size, {QStringLiteral("扫描件中的文字可以被搜索和复制。"),
               QStringLiteral("The quick brown fox jumps over the lazy dog.")},
        200, 300);
    ASSERT_FALSE(scan.isNull());
    PDFBuilder builder;
    for (int k = 0; k < 8; ++k) {
        builder.addPage(size);
        builder.page(k).add(PlacedImage{scan, {}, QRectF(QPointF(0, 0), size)});
    }
    const std::optional<QByteArray> bytes = builder.data();
    ASSERT_TRUE(bytes);
    QFile file(path("scan.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    Workspace ws(desktop, Workspace::read(path("scan.pdf")), path("scan.pdf"));

    const QString parent = outputs();
    BatchSheet sheet(ws, BatchFormat::searchable);
    sheet.open();
    desktop.openPanelAnswers = {QStringList{parent}};
    LoopWatch watch;
    sheet.startExport();
    ASSERT_TRUE(waitUntil([&] { return sheet.progressText()->text().startsWith("第 1 / 8 页"); },
                          60000));
    const qint64 firstPage = watch.elapsed();

    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    const qint64 cancelled = watch.elapsed();
    ASSERT_TRUE(waitUntil([&] { return !sheet.exporting(); }, 60000));
    const qint64 stopping = watch.elapsed() - cancelled;
    watch.stop();

    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_TRUE(entries(parent).isEmpty()) << entries(parent).join(", ").toStdString();
    EXPECT_LT(watch.longestGap(), kLongestGapMs);
    // Stopped within about one page of recognition.
    EXPECT_LT(stopping, 2 * firstPage + 1000) << firstPage;
}

TEST_F(BatchSheetTest, FailuresAreShownInTheSheetWhichStaysOpen)
{
    auto ws = open("report.pdf", 2);
    BatchSheet sheet(*ws, BatchFormat::text);
    sheet.open();
    // A folder that does not exist: the staging folder cannot be made in it.
    desktop.openPanelAnswers = {QStringList{path("missing/deeper")}, std::nullopt};
    sheet.startExport();
    ASSERT_TRUE(waitUntil([&] { return !sheet.exporting(); }, 20000));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.errorLabel()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.errorLabel()->text().isEmpty());
    EXPECT_TRUE(sheet.exportButton()->isEnabled());

    // Cancelling the folder panel changes nothing (the message stays until the next try).
    sheet.startExport();
    EXPECT_FALSE(sheet.exporting());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(desktop.openPanels.size(), 2u);
}

TEST_F(BatchSheetTest, ClosingTheSheetOrQuittingCancelsTheJob)
{
    auto ws = open("long.pdf", 30);
    const QString parent = outputs();

    // The sheet goes away while its export runs: the job stops on its own.
    auto sheet = std::make_unique<BatchSheet>(*ws, BatchFormat::png);
    sheet->setDpi(300);
    desktop.openPanelAnswers = {QStringList{parent}, QStringList{parent}};
    sheet->startExport();
    ASSERT_TRUE(BatchJob::anyRunning());
    sheet.reset();
    ASSERT_TRUE(waitUntil([] { return !BatchJob::anyRunning(); }, 20000));
    uitest::spin(50);
    EXPECT_TRUE(entries(parent).isEmpty()) << entries(parent).join(", ").toStdString();

    // Quitting: every job is cancelled and has cleaned up when the call returns.
    BatchSheet second(*ws, BatchFormat::png);
    second.setDpi(300);
    second.startExport();
    ASSERT_TRUE(BatchJob::anyRunning());
    BatchJob::cancelAllAndWait();
    EXPECT_FALSE(BatchJob::anyRunning());
    EXPECT_TRUE(entries(parent).isEmpty()) << entries(parent).join(", ").toStdString();
    EXPECT_FALSE(second.exporting());
}

}  // namespace
}  // namespace quor
