// The real program under Xvfb: it starts, maps one window titled "Quor", and a second `quor
// FILE` (a file:// URI, as a desktop entry passes it) hands FILE to that window and ends with
// status 0 (no second window). FILE is a page
// filled with red, so the screen shows whether the running window opened it.
#include "support/corpus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace quor {
namespace {

QByteArray redPage()
{
    const QByteArray content = "1 0 0 rg 0 0 612 792 re f";
    return test::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        test::streamObject(content),
    });
}

// Share of clearly red pixels in the picture.
double redShare(const QImage& image)
{
    qint64 red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    return double(red) / (double(image.width() / 2) * (image.height() / 2));
}

TEST(RealWindow, StartsOnceAndTakesFilesFromASecondCall)
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
        FAIL() << "xvfb-run is missing (scripts/setup installs it)";
    QTemporaryDir dir;
    // A folder with a space and a Chinese name, handed over as a desktop entry does: a
    // percent-encoded file:// URI.
    QDir(dir.path()).mkpath("文件 夹");
    const QString red = dir.filePath("文件 夹/红页 1.pdf");
    {
        QFile file(red);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(redPage());
    }
    QDir(dir.path()).mkpath("runtime");
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One X session: the first program, a check of its window, the second call, screenshots.
    const QString script = QStringLiteral(R"(
set -u
"$QUOR" >"$OUT/first.log" 2>&1 &
first=$!
for i in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Quor": ("quor"' && break
  sleep 0.1
done
sleep 1
xwininfo -root -tree | grep -c '"Quor": ("quor"' >"$OUT/windows-before"
import -window root "$OUT/before.png"
"$QUOR" "$FILE" >"$OUT/second.log" 2>&1
echo $? >"$OUT/second-status"
sleep 2
xwininfo -root -tree | grep -c '"Quor": ("quor"' >"$OUT/windows-after"
import -window root "$OUT/after.png"
kill $first
wait $first 2>/dev/null
exit 0
)");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("QUOR", QUOR_APP_PATH);
    env.insert("FILE", QUrl::fromLocalFile(red).toString(QUrl::FullyEncoded));
    env.insert("OUT", dir.path());
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    run.setProcessEnvironment(env);
    run.start("xvfb-run", {"-a", "-s", "-screen 0 1468x994x24", "bash", "-c", script});
    ASSERT_TRUE(run.waitForFinished(60000)) << "the session did not end";
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    const auto text = [&](const char* name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    EXPECT_EQ(text("windows-before"), "1") << text("first.log").toStdString();
    EXPECT_EQ(text("second-status"), "0") << text("second.log").toStdString();
    EXPECT_EQ(text("windows-after"), "1");

    const QImage before(dir.filePath("before.png"));
    const QImage after(dir.filePath("after.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_LT(redShare(before), 0.01);  // the sample is showing
    EXPECT_GT(redShare(after), 0.15);   // the red page is showing
}

}  // namespace
}  // namespace quor
