// quor-cli find: the window's matching (case and width ignored) with page numbers and snippets.
#include "cli/cli_runner.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

// Runs the find command on sample documents and checks its three channels separately: hits on
// stdout, the count or a message on stderr, and the exit code. The first test takes the output of
// a plain lower-case query as the reference for the upper-case and full-width ones; the second
// covers the queries and documents that yield no hits.
const char* const kFourPages = "004-pdflatex-4-pages/pdflatex-4-pages.pdf";

TEST(CliFind, MatchesIgnoreCaseAndWidthAndCarryPageAndSnippet)
{
    const CliRun plain = runCli({"find", corpusFile(kFourPages), "hello"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const QStringList lines = plain.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 4);
    // The optional group is the text before the hit: an ellipsis, 1 to 16 characters and a space.
    const QRegularExpression line(QStringLiteral("^第 ([1-4]) 页：(….{1,16} )?Hello, here is some tex…$"));
    int lastPage = 0;
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int page = match.captured(1).toInt();
        EXPECT_GE(page, lastPage) << "hits are listed in page order";
        lastPage = page;
    }
    // The first hit starts its line, so its snippet has no leading ellipsis.
    EXPECT_EQ(lines.first(), QStringLiteral("第 1 页：Hello, here is some tex…"));
    EXPECT_EQ(plain.err, QStringLiteral("共 %1 处匹配\n").arg(lines.size()));

    // The snippets quote the document, not the query, so all spellings must print identical text.
    for (const QString& query : {QStringLiteral("HELLO"), QStringLiteral("ｈｅＬＬｏ")}) {
        const CliRun run = runCli({"find", corpusFile(kFourPages), query});
        EXPECT_EQ(run.out, plain.out) << query.toStdString();
    }
}

TEST(CliFind, NoMatchAndEmptyQuery)
{
    const CliRun none = runCli({"find", corpusFile(kFourPages), "zebra crossing"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err, QStringLiteral("没有匹配项。扫描件可能没有可检索的文字。\n"));

    // A query of spaces only counts as a usage error, exit 2, while a search without hits succeeds
    // with 0.
    const CliRun blank = runCli({"find", corpusFile(kFourPages), "   "});
    EXPECT_EQ(blank.exitCode, 2);
    EXPECT_TRUE(blank.err.startsWith(QStringLiteral("请输入要查找的文字。\n"))) << blank.err.toStdString();

    const CliRun encrypted =
        runCli({"find", corpusFile("005-libreoffice-writer-password/libreoffice-writer-password.pdf"), "a"});
    EXPECT_EQ(encrypted.exitCode, 1);
    EXPECT_EQ(encrypted.err, QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。\n"));
}

}  // namespace
}  // namespace quor::test
