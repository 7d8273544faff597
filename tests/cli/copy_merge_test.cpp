// quor-cli copy and merge: verified copies that never replace anything.
#include "cli/cli_runner.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

const char* const kFourPages = "004-pdflatex-4-pages/pdflatex-4-pages.pdf";

// A file that cannot be opened reads as empty, so a missing file fails a comparison with expected
// bytes.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies are checked by running the program again on its own output: info for page counts and
// marks, then a text export to learn which pages were kept.
TEST(CliCopy, WholeDocumentAndPageListKeepPagesAndMarks)
{
    QTemporaryDir dir;
    const CliRun whole =
        runCli({"copy", corpusFile("024-annotations/annotated_pdf.pdf"), dir.filePath("whole.pdf")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(whole.out, QStringLiteral("已导出「whole.pdf」\n"));
    const QJsonObject copy = infoJson(dir.filePath("whole.pdf"));
    EXPECT_EQ(copy["pages"].toArray()[0].toObject()["marks"].toArray().size(), 3);

    // Pages 3 and 1 of four: two pages, in document order, each with its own page number text.
    const CliRun some = runCli({"copy", corpusFile(kFourPages), dir.filePath("some.pdf"), "--pages", "3，1"});
    // The page list is separated by a full-width comma, which has to work like the plain one.
    ASSERT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_EQ(infoJson(dir.filePath("some.pdf"))["pageCount"].toInt(), 2);
    const CliRun text = runCli({"export", dir.filePath("some.pdf"), dir.filePath("text"), "--format", "text"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The text export puts this separator between pages, so two pages split into two parts. The
    // size is asserted first because the parts are then read by index.
    const QStringList pages = QString::fromUtf8(contents(dir.filePath("text/Text.txt"))).split("\n\n\f\n\n");
    ASSERT_EQ(pages.size(), 2);
    // The text of each page ends with its printed number. Finding 1 before 3 shows that the list
    // "3，1" chose the pages but did not set their order.
    EXPECT_TRUE(pages[0].trimmed().endsWith('1')) << pages[0].right(20).toStdString();
    EXPECT_TRUE(pages[1].trimmed().endsWith('3')) << pages[1].right(20).toStdString();
    // The whole folder is compared, so a temporary file left behind by a copy would fail here as
    // well.
    EXPECT_EQ(entries(dir.path()), (QStringList{"some.pdf", "text", "whole.pdf"}));
}

// The cases share one folder, which is examined after the last of them, so a file written by any
// refused command shows up in the final listing.
TEST(CliCopy, RefusalsWriteNothingAndKeepExistingFiles)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.pdf");
    // The source is a private copy because some cases name it as the target too, and the corpus
    // file must not be at risk.
    ASSERT_TRUE(QFile::copy(corpusFile(kFourPages), source));
    const QString existing = dir.filePath("existing.pdf");
    writeFile(existing, "keep me");
    const QString fresh = dir.filePath("fresh.pdf");
    const QString protect = QStringLiteral("请换一个新文件名。为保护原件，Quor 不会覆盖已有文件。\n");
    const QString pageList = QStringLiteral("请输入有效页码，例如 1-3, 5。\n");
    // Exit code 1 stands for a file that cannot be read or written, 2 for a page list that is not
    // valid. The "./source.pdf" case spells the source differently, so comparing path strings
    // alone would not be enough. Page 5 is past the end of the four-page source, and 3-2 runs
    // backwards.
    const std::tuple<QStringList, int, QString> cases[] = {
        {{"copy", source, existing}, 1, protect},
        {{"copy", source, source}, 1, protect},
        {{"copy", source, dir.filePath("./source.pdf")}, 1, protect},
        {{"copy", dir.filePath("missing.pdf"), fresh}, 1,
         QStringLiteral("无法读取「missing.pdf」。请检查文件格式和访问权限。\n")},
        {{"copy", corpusFile("005-libreoffice-writer-password/libreoffice-writer-password.pdf"), fresh}, 1,
         QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。\n")},
        {{"copy", source, fresh, "--pages", "0"}, 2, pageList},
        {{"copy", source, fresh, "--pages", "5"}, 2, pageList},
        {{"copy", source, fresh, "--pages", "3-2"}, 2, pageList},
        {{"copy", source, fresh, "--pages", "1-2-3"}, 2, pageList},
        {{"copy", source, fresh, "--pages", "1,,2"}, 2, pageList},
        {{"copy", source, fresh, "--pages", ""}, 2, pageList},
        {{"copy", source, dir.filePath("no/such/folder.pdf")}, 1, QString()},
    };
    for (const auto& [args, code, message] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, code);
        // An empty message means that the wording is left open and only some error text is
        // required. Otherwise the beginning is compared, which lets more text follow.
        if (!message.isEmpty()) {
            EXPECT_TRUE(run.err.startsWith(message)) << run.err.toStdString();
        } else {
            EXPECT_FALSE(run.err.isEmpty());
        }
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"existing.pdf", "source.pdf"}));
    EXPECT_EQ(contents(existing), QByteArray("keep me"));
    EXPECT_EQ(contents(source), contents(corpusFile(kFourPages)));
}

// Four pages, an image, one page and another image give seven pages. Counted from 0, the PDF pages
// are 0 to 3 and 5, and the images are 4 and 6.
TEST(CliMerge, CombinesPdfAndImageFilesInOrder)
{
    QTemporaryDir dir;
    const CliRun run = runCli({"merge", dir.filePath("merged.pdf"), corpusFile(kFourPages),
                               corpusFile("007-imagemagick-images/smile.png"),
                               corpusFile("001-trivial/minimal-document.pdf"),
                               corpusFile("007-imagemagick-images/smile.jpg")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("已导出「merged.pdf」\n"));
    const QJsonArray pages = infoJson(dir.filePath("merged.pdf"))["pages"].toArray();
    ASSERT_EQ(pages.size(), 7);
    // The image pages sit at positions 5 and 7 and have the images' small size.
    for (const int imagePage : {4, 6}) {
        EXPECT_LT(pages[imagePage].toObject()["width"].toDouble(), 100.0);
    }
    // These are the first and last page of the four-page file and the single page between the
    // images, so a shifted order would fail on the width.
    for (const int pdfPage : {0, 3, 5}) {
        EXPECT_DOUBLE_EQ(pages[pdfPage].toObject()["width"].toDouble(), 595.28);
    }
}

// The readable PDF comes first in the source list, so a later source fails when there is already
// something to merge. In the last case the existing target is the only reason to refuse.
TEST(CliMerge, AnUnreadableSourceOrAnExistingTargetWritesNothing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("broken.pdf"), "%PDF-1.4 truncated");
    writeFile(dir.filePath("taken.pdf"), "keep me");
    const QString pdf = corpusFile(kFourPages);
    const std::pair<QStringList, QString> cases[] = {
        {{"merge", dir.filePath("out.pdf"), pdf, dir.filePath("broken.pdf")},
         QStringLiteral("无法读取「broken.pdf」。请检查文件格式和访问权限。\n")},
        {{"merge", dir.filePath("out.pdf"), pdf, dir.filePath("gone.png")},
         QStringLiteral("无法读取图片「gone.png」。\n")},
        {{"merge", dir.filePath("taken.pdf"), pdf},
         QStringLiteral("请换一个新文件名。为保护原件，Quor 不会覆盖已有文件。\n")},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        // The error text is compared whole here, so nothing may be printed before or after the
        // message.
        EXPECT_EQ(run.err, message);
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"broken.pdf", "taken.pdf"}));
    EXPECT_EQ(contents(dir.filePath("taken.pdf")), QByteArray("keep me"));
}

}  // namespace
}  // namespace quor::test
