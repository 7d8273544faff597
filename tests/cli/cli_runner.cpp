/*
 * Starts the command-line program as a child process, gathers what it printed and how it ended,
 * and makes or lists the small files its tests work with. The JSON helper goes through the same
 * process run, so it needs a working program too.
 */
#include "cli/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quor::test {

CliRun runCli(const QStringList& args, int timeoutMs)
{
    QProcess process;
    process.start(QStringLiteral(QUOR_CLI_PATH), args);
    CliRun run;
    if (!process.waitForStarted(30'000)) {
        ADD_FAILURE() << "quor-cli did not start: " << QUOR_CLI_PATH;
        return run;
    }
    // With its input closed, a program that reads standard input meets end of file instead of
    // waiting for the time limit.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A run killed at the time limit counts as crashed too, so finished tells the two apart.
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString corpusFile(const QString& relative)
{
    return QStringLiteral(QUOR_CORPUS_DIR "/") + relative;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

QByteArray pdfWithoutPages()
{
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < 2; ++i) {
        // Taken before the object is appended, since the table needs the byte where it begins: 9
        // for the first, right after the header line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // Each entry must be exactly 20 bytes, so 9 is written as 0000000009.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QJsonObject infoJson(const QString& path)
{
    const CliRun run = runCli({QStringLiteral("info"), path, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

}  // namespace quor::test
