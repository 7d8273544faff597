// quor-cli export: the batch export into a new folder, its refusals, and cancellation by
// SIGINT or SIGTERM while many pages are being exported.
#include "cli/cli_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace quor::test {
namespace {

const char* const kFourPages = "004-pdflatex-4-pages/pdflatex-4-pages.pdf";
// The interrupt test depends on this document having 117 pages, because it looks for that total in
// the progress text.
const char* const kManyPages = "009-pdflatex-geotopo/GeoTopo-komprimiert.pdf";

// Share of pixels that are clearly not white: text pages have some, blank renders none.
double inkShare(const QImage& image)
{
    // Every second pixel of every second row is sampled, so the divisor takes half of each side:
    // an image of 596 x 842 has 298 x 421 samples.
    qint64 dark = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            dark += qGray(image.pixel(x, y)) < 128;
        }
    }
    return double(dark) / (double(image.width() / 2) * double(image.height() / 2));
}

// Four pages in groups of three make one part of three pages and a last part with the one that
// remains.
TEST(CliExport, SplitPartsHoldTheGroupedPages)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("parts");
    const CliRun run = runCli({"export", corpusFile(kFourPages), folder, "--format", "split", "--group", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("已导出「parts」\n"));
    // Progress goes to standard error, which keeps standard output down to the single result line
    // checked above.
    EXPECT_TRUE(run.err.contains(QStringLiteral("正在导出：4/4 页\n"))) << run.err.toStdString();
    ASSERT_EQ(entries(folder), (QStringList{"Part-0001.pdf", "Part-0002.pdf"}));
    EXPECT_EQ(infoJson(folder + "/Part-0001.pdf")["pageCount"].toInt(), 3);
    EXPECT_EQ(infoJson(folder + "/Part-0002.pdf")["pageCount"].toInt(), 1);
    // Only the finished folder may remain beside the source of the test's output; a leftover
    // working folder would be listed here.
    EXPECT_EQ(entries(dir.path()), QStringList{"parts"});
}

TEST(CliExport, ImagesAreNamedByPageNumberAtTheChosenResolution)
{
    QTemporaryDir dir;
    struct Case {
        QStringList options;
        QStringList files;
        QSize size;  // 595.28 x 841.89 points at dpi / 72 pixels per point, rounded up
    };
    // At 72 dpi a point is one pixel, so 595.28 x 841.89 rounds up to 596 x 842. The second case
    // gives no dpi and expects twice the scale: 1190.56 x 1683.78 becomes 1191 x 1684, which pins
    // the default at 144 dpi.
    const Case cases[] = {
        {{"--format", "png", "--pages", "2, 4", "--dpi", "72"}, {"Page-0002.png", "Page-0004.png"}, {596, 842}},
        {{"--format", "jpeg", "--pages", "3"}, {"Page-0003.jpg"}, {1191, 1684}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a folder name of its own, because an export refuses a folder that
        // already exists.
        const QString folder = dir.filePath(QStringLiteral("images%1").arg(++n));
        const CliRun run = runCli(QStringList{"export", corpusFile(kFourPages), folder} + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_EQ(entries(folder), c.files);
        for (const QString& name : c.files) {
            const QImage image(folder + "/" + name);
            EXPECT_EQ(image.size(), c.size) << name.toStdString();
            // The size alone would also fit an empty page. The lower bound catches a blank render,
            // the upper one a page flooded with dark pixels.
            const double ink = inkShare(image);
            EXPECT_GT(ink, 0.01) << name.toStdString() << " looks blank";
            EXPECT_LT(ink, 0.3) << name.toStdString() << " looks garbled";
        }
    }
}

// The first half exports a document with text, the second an image-only PDF that the merge command
// builds. The refusal must leave no "none" folder behind.
TEST(CliExport, TextJoinsPagesAndTextlessPagesAreRefused)
{
    QTemporaryDir dir;
    const CliRun text = runCli({"export", corpusFile(kFourPages), dir.filePath("text"), "--format", "text"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    QFile file(dir.filePath("text/Text.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList pages = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n\f\n\n"));
    ASSERT_EQ(pages.size(), 4);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Hello, here is some text without a meaning.")));
    }

    // A page that is only an image has no text layer.
    const QString scan = dir.filePath("scan.pdf");
    ASSERT_EQ(runCli({"merge", scan, corpusFile("007-imagemagick-images/smile.png")}).exitCode, 0);
    const CliRun none = runCli({"export", scan, dir.filePath("none"), "--format", "text"});
    EXPECT_EQ(none.exitCode, 1);
    // Only the end of the error output is compared, which leaves room for progress lines before
    // the message.
    EXPECT_TRUE(none.err.endsWith(QStringLiteral("这些页面没有可提取的文字层。\n"))) << none.err.toStdString();
    EXPECT_EQ(entries(dir.path()), (QStringList{"scan.pdf", "text"}));
}

TEST(CliExport, RecognisedTextMakesAScannedPageSearchable)
{
    // A small "scan": a picture of two printed lines, made into an image-only PDF.
    QTemporaryDir dir;
    QImage picture(1000, 260, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The painter has a block of its own so that it is destroyed, and its drawing finished,
        // before the picture is saved.
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
        painter.drawText(QRect(40, 20, 940, 110), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Quarterly information"));
        painter.drawText(QRect(40, 130, 940, 110), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("recognised from pixels"));
    }
    ASSERT_TRUE(picture.save(dir.filePath("scan.png")));
    const QString scan = dir.filePath("scan.pdf");
    ASSERT_EQ(runCli({"merge", scan, dir.filePath("scan.png")}).exitCode, 0);
    // Finding nothing before recognition shows that the later hits come from the recognised text
    // and not from the merged file.
    EXPECT_TRUE(runCli({"find", scan, "information"}).out.isEmpty()) << "the scan has no text yet";

    // Recognition allocates a great deal; under the sanitizers (slow unwinding on every
    // allocation) it takes 20 s of CPU and over two minutes on a busy machine.
    const CliRun ocr = runCli({"export", scan, dir.filePath("ocr"), "--format", "ocr"}, 600'000);
    ASSERT_EQ(ocr.exitCode, 0) << ocr.err.toStdString();
    EXPECT_TRUE(ocr.err.contains(QStringLiteral("正在识别文字…"))) << ocr.err.toStdString();
    ASSERT_EQ(entries(dir.filePath("ocr")), QStringList{"Searchable.pdf"});
    // There is one word from each printed line. "PIXELS" was drawn in small letters, so this
    // search also depends on letter case being ignored.
    for (const char* word : {"information", "PIXELS"}) {
        const CliRun find = runCli({"find", dir.filePath("ocr/Searchable.pdf"), word});
        EXPECT_TRUE(find.out.startsWith(QStringLiteral("第 1 页："))) << word << ": " << find.out.toStdString();
    }
}

// The size of the result decides the outcome: a smaller file is kept with its page count
// unchanged, while one that did not shrink is refused with exit code 1 and no folder.
TEST(CliExport, CompressionMustShrinkTheWholeDocument)
{
    QTemporaryDir dir;
    const CliRun images = runCli({"export", corpusFile("018-base64-image/base64image.pdf"), dir.filePath("small"),
                                  "--format", "compress"});
    ASSERT_EQ(images.exitCode, 0) << images.err.toStdString();
    const QFileInfo compressed(dir.filePath("small/Compressed.pdf"));
    EXPECT_LT(compressed.size(), QFileInfo(corpusFile("018-base64-image/base64image.pdf")).size());
    EXPECT_EQ(infoJson(compressed.filePath())["pageCount"].toInt(), 1);

    // A short text document only grows when its pages become images.
    const CliRun text = runCli({"export", corpusFile(kFourPages), dir.filePath("big"), "--format", "compress"});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.err.endsWith(QStringLiteral("压缩后文件没有变小，已保留原件，不生成副本。\n")))
        << text.err.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{"small"});
}

// As in the copy test, exit code 2 marks a bad page list and 1 the other refusals, and the folder
// is examined once after all cases. The range 2-9 fails because the document ends at page 4.
TEST(CliExport, RefusalsLeaveNoFolder)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken");
    ASSERT_TRUE(QDir().mkdir(taken));
    // The file inside lets the last check show that the existing folder was neither emptied nor
    // added to.
    writeFile(taken + "/mine.txt", "keep");
    const QString fresh = dir.filePath("fresh");
    const std::tuple<QStringList, int, QString> cases[] = {
        {{"export", corpusFile(kFourPages), taken, "--format", "png"}, 1,
         QStringLiteral("目标文件夹已存在，请换一个名称。\n")},
        {{"export", corpusFile(kFourPages), fresh, "--format", "png", "--pages", "2-9"}, 2,
         QStringLiteral("请输入有效页码，例如 1-3, 5。\n")},
        {{"export", corpusFile("005-libreoffice-writer-password/libreoffice-writer-password.pdf"), fresh,
          "--format", "text"},
         1, QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。\n")},
        {{"export", dir.filePath("missing.pdf"), fresh, "--format", "split"}, 1,
         QStringLiteral("无法读取「missing.pdf」。请检查文件格式和访问权限。\n")},
        {{"export", corpusFile(kFourPages), dir.filePath("no/such/parent"), "--format", "split"}, 1, QString()},
    };
    for (const auto& [args, code, message] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, code);
        // A case without a message only requires some error text, since its wording is left open.
        EXPECT_TRUE(message.isEmpty() ? !run.err.isEmpty() : run.err.startsWith(message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"taken"});
    EXPECT_EQ(entries(taken), QStringList{"mine.txt"});
}

// This test drives the process itself instead of using runCli, which returns only after the
// program has ended and so leaves no moment to send a signal.
TEST(CliExport, InterruptDuringALongExportLeavesNothing)
{
    // The two signals are paired with different formats, so stopping is tried both while page
    // images are written and while a compressed document is built.
    const std::pair<int, QStringList> cases[] = {
        {SIGINT, {"--format", "png", "--dpi", "300"}},
        {SIGTERM, {"--format", "compress"}},
    };
    for (const auto& [signal, options] : cases) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        QProcess process;
        process.start(QStringLiteral(QUOR_CLI_PATH),
                      QStringList{"export", corpusFile(kManyPages), dir.filePath("out")} + options);
        ASSERT_TRUE(process.waitForStarted());
        // Wait until the first page is done, so the staging folder exists and holds output.
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        // Progress can arrive in pieces, so the output is collected and the whole of it searched
        // on each pass. A pass waits at most a second, and the loop gives up after 60 seconds,
        // which the next assertion reports.
        while (!err.contains("正在导出：1/117 页") && clock.elapsed() < 60'000) {
            process.waitForReadyRead(1000);
            err += process.readAllStandardError();
        }
        ASSERT_TRUE(err.contains("正在导出：1/117 页")) << err.toStdString();
        // Without this check, the empty folder at the end could just mean that nothing had been
        // written yet.
        EXPECT_FALSE(entries(dir.path()).isEmpty()) << "the staging folder should exist by now";
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60'000));
        // The loop has already taken the earlier output, so the rest is appended to keep the
        // complete text for the checks below.
        err += process.readAllStandardError();
        // A normal exit means that the program handled the signal and ended by itself. Its code is
        // 128 plus the signal number, so SIGINT (2) gives 130 and SIGTERM (15) gives 143.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(err.endsWith("已取消。\n")) << err.toStdString();
        EXPECT_FALSE(err.contains("117/117")) << "it should stop long before the last page";
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        // Both the working folder seen earlier and the target "out" must be gone.
        EXPECT_EQ(entries(dir.path()), QStringList());
    }
}

}  // namespace
}  // namespace quor::test
