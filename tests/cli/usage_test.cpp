// quor-cli's own command line: help for every command, short Chinese usage errors, exit 2.
#include "cli/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

// Checks how the program answers its command line before any document work: help goes to stdout
// with exit code 0, and a wrong command line gives a message on stderr with exit code 2. The
// second test runs a table of wrong command lines against one temporary folder and finally checks
// that the folder is still empty.
TEST(CliUsage, EveryCommandHasHelp)
{
    const CliRun general = runCli({"--help"});
    EXPECT_EQ(general.exitCode, 0);
    for (const char* command : {"info", "find", "copy", "merge", "export"}) {
        SCOPED_TRACE(command);
        // The spaces on both sides make this match the command's own entry in the list, not a
        // longer word that starts with the same letters.
        EXPECT_TRUE(general.out.contains(QStringLiteral("  %1 ").arg(command)));
        for (const char* flag : {"--help", "-h"}) {
            const CliRun help = runCli({command, flag});
            EXPECT_EQ(help.exitCode, 0);
            EXPECT_TRUE(help.out.startsWith(QStringLiteral("用法：quor-cli %1 ").arg(command)))
                << help.out.toStdString();
            EXPECT_TRUE(help.err.isEmpty());
        }
    }
}

TEST(CliUsage, WrongCommandLinesExitWithTwoAndWriteNothing)
{
    QTemporaryDir dir;
    const QString source = corpusFile("004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    // Only a path, never created here, so anything found in the folder at the end was written by a
    // command.
    const QString out = dir.filePath("out");
    // Positional arguments are taken in order: in the row with merge and one path, that path is
    // the target, so FILE is what is missing.
    const std::pair<QStringList, QString> cases[] = {
        {{}, QStringLiteral("用法：quor-cli <命令> [参数]")},
        {{"print", source}, QStringLiteral("未知命令：print")},
        {{"info"}, QStringLiteral("缺少参数 FILE。")},
        {{"info", source, "extra"}, QStringLiteral("多余的参数：extra")},
        {{"info", source, "--xml"}, QStringLiteral("未知选项：--xml")},
        {{"find", source}, QStringLiteral("缺少参数 QUERY。")},
        {{"copy", source}, QStringLiteral("缺少参数 TARGET。")},
        {{"copy", source, out, "--pages"}, QStringLiteral("选项 --pages 需要一个值。")},
        {{"merge", out}, QStringLiteral("缺少参数 FILE。")},
        {{"export", source, out}, QStringLiteral("缺少 --format。")},
        {{"export", source, out, "--format", "gif"},
         QStringLiteral("--format 只能是 split、png、jpeg、text、ocr 或 compress。")},
        {{"export", source, out, "--format=png", "--dpi", "100"}, QStringLiteral("--dpi 只能是 72、144 或 300。")},
        {{"export", source, out, "--format", "text", "--dpi", "72"}, QStringLiteral("--dpi 只用于 png 和 jpeg 格式。")},
        {{"export", source, out, "--format", "split", "--group", "0"},
         QStringLiteral("--group 必须是不小于 1 的整数。")},
        {{"export", source, out, "--format", "png", "--group", "2"}, QStringLiteral("--group 只用于 split 格式。")},
        {{"export", source, out, "--format", "png", "--format", "jpeg"}, QStringLiteral("选项 --format 只能给一次。")},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2);
        // The added line break pins the whole first line, while further text may follow it.
        EXPECT_TRUE(run.err.startsWith(message + "\n")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Checked once after the loop, so a file left by any row fails here, but without the trace
    // that names the row.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

}  // namespace
}  // namespace quor::test
