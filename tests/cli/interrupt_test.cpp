// quor-cli on SIGINT and SIGTERM where the work has no safe point to stop at for a long
// time: a document whose bytes stop arriving while it is read, and a page that takes long to
// draw while its export's staging folder exists. The process ends within about a second
// with the interrupted exit status, and leaves nothing behind.
#include "cli/cli_runner.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::test {
namespace {

// How long an interrupted process may take to end: the grace period for a safe point, then
// the clean-up, on a busy machine.
constexpr int kPromptMs = 1500;

// Opens the writing end of a FIFO once a reader has opened it; -1 after the time limit.
int openWhenRead(const QString& fifo, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            return fd;
        QThread::msleep(20);
    }
    return -1;
}

// Sends the signal and checks that the process ends promptly as interrupted.
void expectPromptInterrupt(QProcess& process, int signal)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_LT(clock.elapsed(), kPromptMs);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + signal);
    EXPECT_TRUE(process.readAllStandardError().endsWith("已取消。\n"));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

TEST(CliInterrupt, ReadWhoseBytesStopArrivingEndsPromptly)
{
    // The document comes through a FIFO whose writer sends the start of a PDF and then
    // nothing: the read waits inside the system for bytes that never come.
    const std::pair<QStringList, int> cases[] = {
        {{"info", "@in"}, SIGTERM},
        {{"copy", "@in", "@out/copy.pdf"}, SIGINT},
        {{"export", "@in", "@out/pages", "--format", "png"}, SIGTERM},
        {{"merge", "@out/merged.pdf", "@in"}, SIGHUP},
    };
    for (const auto& [pattern, signal] : cases) {
        SCOPED_TRACE(pattern.join(' ').toStdString());
        QTemporaryDir in;
        QTemporaryDir out;
        const QString fifo = in.filePath("slow.pdf");
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QStringList args;
        for (QString arg : pattern)
            args << arg.replace("@in", fifo).replace("@out", out.path());
        QProcess process;
        process.start(QStringLiteral(QUOR_CLI_PATH), args);
        ASSERT_TRUE(process.waitForStarted());
        const int writer = openWhenRead(fifo, 30'000);
        ASSERT_GE(writer, 0) << "quor-cli never opened the document";
        const char start[] = "%PDF-1.4\n";
        ASSERT_EQ(::write(writer, start, sizeof start - 1), ssize_t(sizeof start - 1));
        QThread::msleep(200);
        EXPECT_EQ(process.state(), QProcess::Running);
        expectPromptInterrupt(process, signal);
        ::close(writer);
        EXPECT_EQ(entries(out.path()), QStringList());
    }
}

// Two pages: a blank one, then one that fills a page-wide zigzag of many edges many times
// over, which takes seconds to draw at 300 dpi.
QByteArray slowSecondPagePdf()
{
    QByteArray zigzag = "0 0 m\n";
    for (int i = 0; i < 2000; ++i)
        zigzag += QByteArray::number(i % 2 ? 0 : 595) + ' ' + QByteArray::number(i * 842 / 2000.0, 'f', 2) + " l\n";
    zigzag += "h f*\n";
    QByteArray content;
    for (int i = 0; i < 600; ++i)
        content += "/Z Do\n";
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R"
        " /Resources << /XObject << /Z 6 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Length "
            + QByteArray::number(zigzag.size()) + " >>\nstream\n" + zigzag + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (const QByteArray& object : objects) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 7\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(CliInterrupt, PageThatTakesLongToDrawEndsPromptlyWithoutStagingLeft)
{
    QTemporaryDir in;
    QTemporaryDir out;
    writeFile(in.filePath("slow.pdf"), slowSecondPagePdf());
    QProcess process;
    process.start(QStringLiteral(QUOR_CLI_PATH), {"export", in.filePath("slow.pdf"), out.filePath("pages"),
                                                 "--format", "png", "--dpi", "300"});
    ASSERT_TRUE(process.waitForStarted());
    // The first page is written into the staging folder; the second is being drawn.
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("正在导出：1/2 页") && clock.elapsed() < 60'000) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("正在导出：1/2 页")) << err.toStdString();
    ASSERT_EQ(entries(out.path()).size(), 1) << "the staging folder should exist by now";
    QThread::msleep(200);
    ASSERT_EQ(process.state(), QProcess::Running) << "the second page was drawn too fast to test";
    expectPromptInterrupt(process, SIGTERM);
    EXPECT_EQ(entries(out.path()), QStringList());
}

}  // namespace
}  // namespace quor::test
