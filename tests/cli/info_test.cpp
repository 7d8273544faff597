// quor-cli info: pages, marks and outline as the window reads them, and the window's refusals.
#include "cli/cli_runner.h"
#include "support/looped_outline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

// Compares what the info command reports about sample and generated documents with values known
// beforehand, both as JSON and as printed text. The JSON checks cover marks, page geometry and the
// outline; the text checks look for exact lines in the printed report. The last test turns to
// files that cannot be shown, where both output forms must fail in the same way.
TEST(CliInfo, ListsMarksWithToolAndCaption)
{
    const QJsonObject info = infoJson(corpusFile("024-annotations/annotated_pdf.pdf"));
    ASSERT_EQ(info["pageCount"].toInt(), 1);
    const QJsonArray marks = info["pages"].toArray()[0].toObject()["marks"].toArray();
    // Has to stop the test on a mismatch: the loop below indexes expected by mark, and a fourth
    // mark would read past its end.
    ASSERT_EQ(marks.size(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"note", "This is a text annotation."},
        {"highlight", "Highlight comment"},
        {"sign", "Hello world!"},
    };
    for (qsizetype i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].toObject()["tool"].toString(), QLatin1String(expected[i].first));
        EXPECT_EQ(marks[i].toObject()["caption"].toString(), QLatin1String(expected[i].second));
    }
    const CliRun text = runCli({"info", corpusFile("024-annotations/annotated_pdf.pdf")});
    EXPECT_EQ(text.exitCode, 0);
    // The printed report gives the tool a Chinese label where the JSON has "highlight"; the
    // two-space indent is part of the check.
    EXPECT_TRUE(text.out.contains(QStringLiteral("  高亮：Highlight comment\n"))) << text.out.toStdString();
}

TEST(CliInfo, PagesShowDisplayedSizeRotationAndCropBox)
{
    // Pages rotated by 90, 180, 270 and 0 degrees: the displayed size swaps sides for 90 and
    // 270 while the crop box stays as stored.
    const QJsonArray pages = infoJson(corpusFile("015-arabic/habibi-rotated.pdf"))["pages"].toArray();
    ASSERT_EQ(pages.size(), 4);
    const int rotations[] = {90, 180, 270, 0};
    for (qsizetype i = 0; i < 4; ++i) {
        const QJsonObject page = pages[i].toObject();
        // 90 % 180 and 270 % 180 both leave 90, so those pages are sideways; 180 and 0 leave 0.
        // Page 1, rotated by 90, is therefore expected as 841.89 wide and 595.28 high.
        const bool sideways = rotations[i] % 180 != 0;
        EXPECT_EQ(page["number"].toInt(), i + 1);
        EXPECT_EQ(page["rotation"].toInt(), rotations[i]);
        // EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so the JSON has to carry
        // sizes rounded to two decimals: 595.276 would fail against 595.28.
        EXPECT_DOUBLE_EQ(page["width"].toDouble(), sideways ? 841.89 : 595.28);
        EXPECT_DOUBLE_EQ(page["height"].toDouble(), sideways ? 595.28 : 841.89);
        const QJsonObject crop = page["cropBox"].toObject();
        EXPECT_DOUBLE_EQ(crop["width"].toDouble(), 595.28);
        EXPECT_DOUBLE_EQ(crop["height"].toDouble(), 841.89);
    }
}

TEST(CliInfo, PageLinesShowPointsWithoutTrailingZeros)
{
    // Whole points, one decimal (595.30) and two decimals; a zero origin stays "0".
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"010-pdflatex-forms/pdflatex-forms.pdf", "第 1 页：612 × 792 点，旋转 0°，裁剪框 (0, 0, 612, 792)"},
        {"019-grayscale-image/grayscale-image.pdf",
         "第 1 页：243 × 337.5 点，旋转 0°，裁剪框 (0, 0, 243, 337.5)"},
        {"002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf",
         "第 1 页：595.3 × 841.89 点，旋转 0°，裁剪框 (0, 0, 595.3, 841.89)"},
        {"015-arabic/habibi-rotated.pdf",
         "第 1 页：841.89 × 595.28 点，旋转 90°，裁剪框 (0, 0, 595.28, 841.89)"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli({"info", corpusFile(c.file)});
        EXPECT_EQ(run.exitCode, 0) << c.file;
        // Splitting first makes contains() compare whole lines, so a size printed as 595.30, or
        // extra text after the crop box, fails.
        EXPECT_TRUE(run.out.split(u'\n').contains(QString::fromUtf8(c.line))) << run.out.toStdString();
    }
}

TEST(CliInfo, OutlineEntriesCarryDepthAndTargetPage)
{
    const QJsonArray outline =
        infoJson(corpusFile("014-outlines/mistitled_outlines_example.pdf"))["outline"].toArray();
    // The total covers the whole outline, while only its first five entries are compared one by
    // one below.
    ASSERT_EQ(outline.size(), 27);
    const std::tuple<const char*, int, int> firstEntries[] = {
        {"First", 0, 2}, {"Second", 1, 2}, {"Third", 1, 2}, {"Fourth", 1, 2}, {"Fifth", 2, 3},
    };
    for (qsizetype i = 0; i < 5; ++i) {
        const QJsonObject entry = outline[i].toObject();
        EXPECT_EQ(entry["title"].toString(), QLatin1String(std::get<0>(firstEntries[i])));
        EXPECT_EQ(entry["depth"].toInt(), std::get<1>(firstEntries[i]));
        EXPECT_EQ(entry["page"].toInt(), std::get<2>(firstEntries[i]));
    }
    const CliRun text = runCli({"info", corpusFile("014-outlines/mistitled_outlines_example.pdf")});
    // Depth shows as indentation: two spaces at depth 0 and two more for each level, so "Second"
    // at depth 1 gets four. The page number is the same one the JSON gives.
    EXPECT_TRUE(text.out.contains(QStringLiteral("目录：\n  First（第 2 页）\n    Second（第 2 页）\n")))
        << text.out.toStdString();
}

TEST(CliInfo, OutlineLinkedInCirclesAnswersAtOnceWithEachEntryOnce)
{
    // A few hundred bytes whose entries all lead back to the first one: unbounded, the walk
    // expands the same entries at every level until memory runs out.
    QTemporaryDir dir;
    const QString path = dir.filePath("looped.pdf");
    writeFile(path, loopedOutlinePdf(8));
    QElapsedTimer clock;
    clock.start();
    // The 20-second limit turns a walk that never ends into a failed test instead of a hung one.
    // It must be checked through run.finished before the output is looked at.
    const CliRun run = runCli({"info", path, "--json"}, 20'000);
    ASSERT_TRUE(run.finished) << "still running after 20 s";
    // Stricter than the limit above: a run that ends after 12 seconds has finished but still fails
    // here.
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray outline = QJsonDocument::fromJson(run.out.toUtf8()).object()["outline"].toArray();
    // The count catches entries repeated by the loop as well as entries dropped to break it; the
    // titles below then fix their order, Item 1 to Item 8.
    ASSERT_EQ(outline.size(), 8);
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QJsonObject entry = outline[i].toObject();
        EXPECT_EQ(entry["title"].toString(), QStringLiteral("Item %1").arg(i + 1));
        EXPECT_EQ(entry["depth"].toInt(), 0);
        EXPECT_EQ(entry["page"].toInt(), 1);
    }
}

TEST(CliInfo, UnreadableEncryptedAndEmptyFilesGiveTheWindowsMessage)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("notes.pdf"), "just some text, no PDF");
    writeFile(dir.filePath("empty.pdf"), pdfWithoutPages());
    // A missing file and one that is not a PDF share a message, which names the file without its
    // folder. The first path is deliberately never created.
    const std::pair<QString, QString> cases[] = {
        {dir.filePath("missing.pdf"), QStringLiteral("无法读取「missing.pdf」。请检查文件格式和访问权限。")},
        {dir.filePath("notes.pdf"), QStringLiteral("无法读取「notes.pdf」。请检查文件格式和访问权限。")},
        {corpusFile("005-libreoffice-writer-password/libreoffice-writer-password.pdf"),
         QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。")},
        {dir.filePath("empty.pdf"), QStringLiteral("这份 PDF 没有可显示的页面。")},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        // With --json a failure is still plain text on stderr, and stdout stays empty, so a script
        // reading it gets no partial JSON.
        for (const QStringList& args : {QStringList{"info", path}, QStringList{"info", path, "--json"}}) {
            const CliRun run = runCli(args);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, message + "\n");
            EXPECT_TRUE(run.out.isEmpty());
        }
    }
}

}  // namespace
}  // namespace quor::test
