// quor-cli's start-up: the text recognition and HEIF libraries are not among the libraries the
// executable loads at start (they come with modules loaded only when text is recognised or a
// HEIF picture is read; export --format ocr is tested in export_test.cpp, HEIC pictures in
// the io tests), and the libraries most symbols are bound to come first in its list of needed
// libraries, which is where the dynamic loader starts each symbol search.
#include "cli/cli_runner.h"

#include <QProcess>
#include <QStringList>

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

TEST(CliStartup, RuntimeAndQtLibrariesLeadTheSearchOrder)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QUOR_CLI_PATH)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    QStringList needed;
    for (const QString& line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(u'\n')) {
        // A sanitizer's runtime must come before everything else; it is not ours to order.
        const QString library = line.section(u'[', 1).section(u']', 0, 0);
        if (line.contains(QLatin1String("(NEEDED)")) && !library.startsWith(QLatin1String("libasan")) &&
            !library.startsWith(QLatin1String("libubsan")) && !library.startsWith(QLatin1String("liblsan"))) {
            needed << library;
        }
    }
    ASSERT_GE(needed.size(), 5) << needed.join(u' ').toStdString();
    const QStringList first{QStringLiteral("libc.so.6"), QStringLiteral("libstdc++.so.6"),
                            QStringLiteral("libm.so.6"), QStringLiteral("libQt6Core.so.6"),
                            QStringLiteral("libQt6Gui.so.6")};
    EXPECT_EQ(needed.mid(0, 5), first) << needed.join(u' ').toStdString();
}

}  // namespace
}  // namespace quor::test
