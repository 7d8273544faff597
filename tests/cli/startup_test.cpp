// quor-cli's start-up. The program users run does the commands that draw no pictures (reading,
// finding, writing copies, filling forms) itself and loads neither Qt Gui nor the libraries
// behind it (X11, EGL/GL, D-Bus, ...); the picture commands run in the full program it hands
// them to. Neither loads the text recognition and
// HEIF libraries at start (they come with modules loaded only when text is recognised or a
// HEIF picture is read; export --format ocr is tested in export_test.cpp, HEIC pictures in the
// io tests). The libraries most symbols are bound to come first in each program's list of
// needed libraries, which is where the dynamic loader starts each symbol search.
#include "cli/cli_runner.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace quor::test {
namespace {

QString toolOutput(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The program's own list of needed libraries, in order, without a sanitizer's runtime (which
// must come before everything else and is not ours to order).
QStringList neededLibraries(const QString& program)
{
    QStringList needed;
    for (const QString& line : toolOutput(QStringLiteral("readelf"), {QStringLiteral("-d"), program}).split(u'\n')) {
        const QString library = line.section(u'[', 1).section(u']', 0, 0);
        if (line.contains(QLatin1String("(NEEDED)")) && !library.startsWith(QLatin1String("libasan")) &&
            !library.startsWith(QLatin1String("libubsan")) && !library.startsWith(QLatin1String("liblsan"))) {
            needed << library;
        }
    }
    return needed;
}

TEST(CliStartup, RecognitionLibrariesAreNotLoadedAtStart)
{
    for (const char* program : {QUOR_CLI_PATH, QUOR_CLI_FULL_PATH}) {
        const QString loaded = toolOutput(QStringLiteral("ldd"), {QString::fromUtf8(program)});
        ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
        for (const char* library : {"libtesseract", "liblept", "libcurl", "libarchive", "libheif", "libx265"}) {
            EXPECT_FALSE(loaded.contains(QLatin1String(library))) << program << ": " << library;
        }
    }
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
}

// Loading Qt Gui and what it brings costs quor-cli about twice its start-up time; the commands
// that need no pictures must never bring it back (a colour or transform function of Qt Gui
// reached from info, find, copy or fill would).
TEST(CliStartup, LightProgramLoadsNoQtGui)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    // Unoptimised and sanitizer builds keep code that the linker drops from a release build
    // (functions not inlined; every global registered with the sanitizer), Qt Gui's included.
    GTEST_SKIP() << "only an optimised build without sanitizers leaves Qt Gui out";
#endif
    const QString loaded = toolOutput(QStringLiteral("ldd"), {QStringLiteral(QUOR_CLI_PATH)});
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
    for (const char* library : {"libQt6Gui", "libQt6DBus", "libdbus-1", "libX11", "libxcb", "libEGL",
                                "libGLX", "libxkbcommon", "libsystemd"}) {
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library;
    }
    // The full program is the one with pictures: the check above is not passing on a build
    // that lost Qt Gui everywhere.
    EXPECT_TRUE(neededLibraries(QStringLiteral(QUOR_CLI_FULL_PATH)).contains(QStringLiteral("libQt6Gui.so.6")));
}

TEST(CliStartup, RuntimeAndQtLibrariesLeadTheSearchOrder)
{
    const QStringList runtimes{QStringLiteral("libc.so.6"), QStringLiteral("libstdc++.so.6"),
                               QStringLiteral("libm.so.6"), QStringLiteral("libQt6Core.so.6")};
    const struct {
        const char* program;
        QStringList first;
    } cases[] = {
        {QUOR_CLI_PATH, runtimes},
        {QUOR_CLI_FULL_PATH, runtimes + QStringList{QStringLiteral("libQt6Gui.so.6")}},
    };
    for (const auto& c : cases) {
        const QStringList needed = neededLibraries(QString::fromUtf8(c.program));
        ASSERT_GE(needed.size(), c.first.size()) << c.program << ": " << needed.join(u' ').toStdString();
        EXPECT_EQ(needed.mid(0, c.first.size()), c.first) << c.program << ": " << needed.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace quor::test
