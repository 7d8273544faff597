// quor-cli info over every PDF of the shared corpus: it always ends on its own, within a time
// limit, and reports the page counts the corpus lists (or the encryption refusal).
#include "cli/cli_runner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

// The listing's page count, except where the file itself cannot back it.
int expectedPages(const QJsonObject& file)
{
    // The page tree of this damaged file is gone (its /Pages object 172 does not exist) and the
    // file holds exactly three page objects, which the engine recovers; no reader can show a
    // fourth page from it.
    if (file["path"].toString() == QLatin1String("017-unreadable-meta-data/unreadablemetadata.pdf")) {
        return 3;
    }
    return file["pages"].toInt();
}

TEST(CliCorpus, InfoReportsEveryPageCountWithoutCrashOrHang)
{
    QFile list(corpusFile("files.json"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QJsonArray files = QJsonDocument::fromJson(list.readAll())["data"].toArray();
    ASSERT_GT(files.size(), 20);
    int checked = 0;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        const QString path = corpusFile(file["path"].toString());
        if (!QFile::exists(path)) {
            continue;  // listed but not shipped
        }
        SCOPED_TRACE(path.toStdString());
        const CliRun run = runCli({"info", path, "--json"}, 30'000);
        ASSERT_TRUE(run.finished) << "no answer within 30 s";
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        if (file["encrypted"].toBool()) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。\n"));
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8()).object();
            EXPECT_EQ(info["pageCount"].toInt(), expectedPages(file));
            EXPECT_EQ(info["pages"].toArray().size(), expectedPages(file));
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace quor::test
