// quor-cli's start-up: the text recognition and HEIF libraries are not among the libraries the
// executable loads at start (they come with modules loaded only when text is recognised or a
// HEIF picture is read; export --format ocr is tested in export_test.cpp, HEIC pictures in
// the io tests).
#include "cli/cli_runner.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

TEST(CliStartup, RecognitionLibrariesAreNotLoadedAtStart)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(QUOR_CLI_PATH)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString loaded = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
    for (const char* library : {"libtesseract", "liblept", "libcurl", "libarchive", "libheif", "libx265"}) {
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library;
    }
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
}

}  // namespace
}  // namespace quor::test
