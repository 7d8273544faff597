// One journey through the installed program, as a person makes it: Quor is installed into a
// temporary prefix, started on a corpus PDF from the command line on the test's X display, and
// driven only by the mouse and the keyboard (xdotool). A sentence is selected with a drag and
// highlighted from the quick actions, a note is placed with the note tool, undone and redone,
// a copy is exported with Ctrl+S through the save dialog, and Ctrl+Q quits without a question.
// The copy then lists the highlight and the note on its first page, and its text equals the
// original's. Where things are on the screen is read off screenshots (the white page on the
// dark canvas, the tool rail beside it); each step's screenshot is kept in
// <build>/tests/journey-artefacts when the test fails.
#include "support/corpus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace quor {
namespace {

const QString kDocument = QStringLiteral("011-google-doc-document/google-doc-document.pdf");

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end; the child sees the real X display, not the offscreen platform.
Outcome runProgram(const QString& program, const QStringList& arguments, int timeout = 60000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool xdo(const QStringList& arguments)
{
    return runProgram(QStringLiteral("xdotool"), arguments).status == 0;
}

bool nearWhite(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

int difference(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The shown page on a screenshot: the longest white run across the middle row (the sidebar's
// thumbnails are far narrower), extended up and down along its left margin.
std::optional<QRect> pageOnScreen(const QImage& shot)
{
    const int y = shot.height() / 2;
    int bestStart = -1, bestLength = 0;
    for (int x = 0; x < shot.width();) {
        if (!nearWhite(shot.pixel(x, y))) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < shot.width() && nearWhite(shot.pixel(x, y)))
            ++x;
        if (x - start > bestLength) {
            bestStart = start;
            bestLength = x - start;
        }
    }
    if (bestLength < 300)
        return std::nullopt;
    const int column = bestStart + 3;
    int top = y, bottom = y;
    while (top > 0 && nearWhite(shot.pixel(column, top - 1)))
        --top;
    while (bottom + 1 < shot.height() && nearWhite(shot.pixel(column, bottom + 1)))
        ++bottom;
    return QRect(bestStart, top, bestLength, bottom - top + 1);
}

// The tool rail left of the page: from the canvas beside the page, leftwards across the rail
// and back to the canvas, on the page's middle row; its top along its middle column.
std::optional<QRect> railOnScreen(const QImage& shot, const QRect& page)
{
    const int y = page.center().y();
    const QRgb canvas = shot.pixel(page.left() - 4, y);
    int x = page.left() - 4;
    while (x > 0 && difference(shot.pixel(x, y), canvas) < 12)
        --x;
    const int right = x;
    while (x > 0 && difference(shot.pixel(x, y), canvas) >= 12)
        --x;
    const int left = x + 1;
    if (right - left < 30 || right - left > 70)
        return std::nullopt;
    const int middle = (left + right) / 2;
    int top = y;
    while (top > 0 && difference(shot.pixel(middle, top - 1), canvas) >= 12)
        --top;
    int bottom = y;
    while (bottom + 1 < shot.height() && difference(shot.pixel(middle, bottom + 1), canvas) >= 12)
        ++bottom;
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

// A line of the page's text with its box in points, top-left origin, from pdftotext.
struct TextLine {
    QRectF box;
    QString text;
};

std::optional<TextLine> lineOfText(const QString& pdf, const QString& startsWith)
{
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("boxes.html"));
    if (runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, html})
            .status != 0)
        return std::nullopt;
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression lineBox(QStringLiteral(
        R"re(<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</line>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral(R"re(<word[^>]*>([^<]*)</word>)re"));
    for (auto lines = lineBox.globalMatch(text); lines.hasNext();) {
        const auto line = lines.next();
        QStringList words;
        for (auto w = word.globalMatch(line.captured(5)); w.hasNext();)
            words << w.next().captured(1);
        const QString joined = words.join(QLatin1Char(' '));
        if (joined.startsWith(startsWith)) {
            const double x0 = line.captured(1).toDouble(), y0 = line.captured(2).toDouble();
            return TextLine{QRectF(QPointF(x0, y0), QPointF(line.captured(3).toDouble(),
                                                             line.captured(4).toDouble())),
                            joined};
        }
    }
    return std::nullopt;
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        artefacts = QStringLiteral(QUOR_BINARY_DIR "/tests/journey-artefacts");
        QDir(artefacts).removeRecursively();
        QDir().mkpath(artefacts);
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkpath(QStringLiteral("home"));
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        // QUOR_JOURNEY_KEEP=1 keeps them after a pass too (docs/screenshots/journey-*).
        if (!HasFailure() && qEnvironmentVariableIsEmpty("QUOR_JOURNEY_KEEP"))
            QDir(artefacts).removeRecursively();
        else
            std::fprintf(stderr, "screenshots of each step: %s\n", qPrintable(artefacts));
    }

    // A screenshot of the whole display, kept as a numbered artefact.
    QImage shot(const QString& step)
    {
        const QString path = QStringLiteral("%1/%2-%3.png").arg(artefacts).arg(++shots, 2, 10,
                                                                              QLatin1Char('0')).arg(step);
        runProgram(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path);
    }

    QPoint onScreen(const QRect& page, double pageWidth, const QPointF& point) const
    {
        const double scale = page.width() / pageWidth;
        return QPoint(qRound(page.left() + point.x() * scale), qRound(page.top() + point.y() * scale));
    }

    bool key(const QString& keys) { return xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }
    bool clickAt(QPoint p)
    {
        return xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
    }

    // Waits for a visible window that xdotool search finds with the arguments, other than
    // `except`, returning its id.
    QString waitForWindow(const QStringList& search, const QString& except = {},
                          int milliseconds = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            const Outcome found = runProgram(QStringLiteral("xdotool"),
                                             QStringList{QStringLiteral("search"),
                                                         QStringLiteral("--onlyvisible")} + search);
            for (const QString& id : found.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (id.trimmed() != except)
                    return id.trimmed();
            }
            QTest::qWait(200);
        }
        return {};
    }
    QString waitForWindowNamed(const QString& title, int milliseconds = 20000)
    {
        return waitForWindow({QStringLiteral("--name"), title}, {}, milliseconds);
    }
    // A second window of the program (a dialog).
    QString waitForOtherWindow(const QString& main)
    {
        return waitForWindow({QStringLiteral("--class"), QStringLiteral("Quor")}, main);
    }

    QTemporaryDir dir;
    QString artefacts;
    QProcess app;
    int shots = 0;
};

TEST_F(Journey, HighlightNoteUndoRedoExportAndQuitThroughTheInstalledProgram)
{
    // Installed as a user installs it, into a prefix of its own.
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    const Outcome install = runProgram(QStringLiteral(QUOR_CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(QUOR_BINARY_DIR),
                             QStringLiteral("--prefix"), prefix}, 300000);
    ASSERT_EQ(install.status, 0) << install.err.toStdString();
    const QString quor = prefix + QStringLiteral("/bin/quor");
    const QString cli = prefix + QStringLiteral("/bin/quor-cli");
    ASSERT_TRUE(QFileInfo(quor).isExecutable());

    const QString original = dir.filePath(QStringLiteral("旅程 文档.pdf"));
    ASSERT_TRUE(QFile::copy(test::corpusPath(kDocument), original));
    QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
    const std::optional<TextLine> sentence = lineOfText(original, QStringLiteral("Beautiful is better"));
    ASSERT_TRUE(sentence) << "the corpus document has no such sentence";
    const double pageWidth = 596;  // points, as pdfinfo gives it

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(quor, {original});
    ASSERT_TRUE(app.waitForStarted());

    const QString window = waitForWindowNamed(QStringLiteral("^Quor$"));
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    // Docks group the window by its class and find its icon.
    const Outcome wmClass = runProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
    EXPECT_TRUE(wmClass.out.contains(QStringLiteral("\"quor\", \"Quor\""))) << wmClass.out.toStdString();
    const Outcome icon = runProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(icon.out.contains(QStringLiteral("_NET_WM_ICON(CARDINAL)"))) << "the window has no icon";

    // The page is drawn.
    std::optional<QRect> page;
    for (int i = 0; i < 50 && !page; ++i) {
        QTest::qWait(200);
        page = pageOnScreen(shot(QStringLiteral("open")));
    }
    ASSERT_TRUE(page) << "no page on the screen";

    // Drag across the sentence, then press 高亮 on the quick actions above it.
    const QRectF box = sentence->box;
    const QPoint from = onScreen(*page, pageWidth, QPointF(box.left() - 1, box.center().y()));
    const QPoint to = onScreen(*page, pageWidth, QPointF(box.right() + 1, box.center().y()));
    ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        QTest::qWait(30);
    }
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTest::qWait(600);
    shot(QStringLiteral("selected"));
    // The bar's centre is 30 px above the selection; 高亮 is its first button (61 px wide,
    // after 5 px of padding, in a bar 242 px wide).
    const int selectionTop = onScreen(*page, pageWidth, box.topLeft()).y();
    const int barCentreX = (from.x() + to.x()) / 2;
    ASSERT_TRUE(clickAt(QPoint(barCentreX - 121 + 5 + 30, selectionTop - 30)));
    QTest::qWait(600);
    shot(QStringLiteral("highlighted"));

    // The note tool of the annotate mode's rail, then a click on an empty part of the page.
    ASSERT_TRUE(key(QStringLiteral("ctrl+2")));
    QTest::qWait(800);
    const QImage annotate = shot(QStringLiteral("annotate"));
    page = pageOnScreen(annotate);
    ASSERT_TRUE(page);
    const std::optional<QRect> rail = railOnScreen(annotate, *page);
    ASSERT_TRUE(rail) << "no tool rail beside the page";
    // Select (27 px below the rail's top), then highlight, underline and note, 42 px apart
    // after a hairline that takes 13 px more.
    ASSERT_TRUE(clickAt(QPoint(rail->center().x(), rail->top() + 27 + 55 + 42 + 42)));
    QTest::qWait(400);
    shot(QStringLiteral("note-tool"));
    const QPoint notePoint = onScreen(*page, pageWidth, QPointF(420, 650));
    // Drawn pixels around the note's place: its icon, or blank paper.
    const auto inkAtNote = [&](const QImage& screen) {
        int ink = 0;
        for (int y = notePoint.y() - 20; y <= notePoint.y() + 20; ++y)
            for (int x = notePoint.x() - 20; x <= notePoint.x() + 20; ++x)
                ink += nearWhite(screen.pixel(x, y)) ? 0 : 1;
        return ink;
    };
    EXPECT_LT(inkAtNote(annotate), 5) << "the note's place is not blank to begin with";
    ASSERT_TRUE(clickAt(notePoint));
    const QString prompt = waitForWindowNamed(QStringLiteral("添加便签"), 10000);
    ASSERT_FALSE(prompt.isEmpty()) << "the note's prompt did not open";
    ASSERT_TRUE(xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                     QStringLiteral("Journey note")}));
    QTest::qWait(300);
    shot(QStringLiteral("note-text"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    QTest::qWait(600);
    // A window manager gives the keyboard back to the window when a dialog closes; this
    // display has none, so the test does it.
    xdo({QStringLiteral("windowfocus"), window});
    EXPECT_GT(inkAtNote(shot(QStringLiteral("note-placed"))), 60) << "no note was drawn";

    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    QTest::qWait(500);
    EXPECT_LT(inkAtNote(shot(QStringLiteral("undone"))), 5) << "undo left the note";
    ASSERT_TRUE(key(QStringLiteral("ctrl+shift+z")));
    QTest::qWait(500);
    EXPECT_GT(inkAtNote(shot(QStringLiteral("redone"))), 60) << "redo did not bring the note back";

    // Export a copy through the save dialog: type the whole path into its name field.
    const QString copy = dir.filePath(QStringLiteral("journey-copy.pdf"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+s")));
    // With no window manager on the display the keyboard follows the pointer, so it goes over
    // the dialog, as a person's would.
    const QString dialog = waitForOtherWindow(window);
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog did not open";
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("60"),
         QStringLiteral("60")});
    xdo({QStringLiteral("windowfocus"), dialog});
    QTest::qWait(500);
    shot(QStringLiteral("save-dialog"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), copy}));
    QTest::qWait(300);
    shot(QStringLiteral("save-name"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    for (int i = 0; i < 100 && !QFileInfo::exists(copy); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(copy)) << "no copy was exported";
    QTest::qWait(800);
    xdo({QStringLiteral("windowfocus"), window});
    shot(QStringLiteral("exported"));

    // Quit: the copy holds every change, so nothing is asked.
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    const bool ended = app.waitForFinished(10000);
    if (!ended)
        shot(QStringLiteral("still-running"));
    ASSERT_TRUE(ended) << "Quor did not quit on Ctrl+Q";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    // The copy: the highlight and the note on page 1, and the text of the original.
    const Outcome info = runProgram(cli, {QStringLiteral("info"), copy, QStringLiteral("--json")});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QJsonArray pages = QJsonDocument::fromJson(info.out.toUtf8()).object().value("pages").toArray();
    ASSERT_EQ(pages.size(), 1);
    QStringList marks;
    for (const QJsonValue mark : pages[0].toObject().value("marks").toArray())
        marks << mark.toObject().value("tool").toString() + QLatin1Char(':')
                     + mark.toObject().value("caption").toString();
    EXPECT_TRUE(marks.contains(QStringLiteral("highlight:Beautiful is better than ugly.")))
        << marks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(marks.contains(QStringLiteral("note:Journey note"))) << marks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(marks.size(), 2) << marks.join(QStringLiteral(" | ")).toStdString();

    const Outcome before = runProgram(QStringLiteral("pdftotext"), {original, QStringLiteral("-")});
    const Outcome after = runProgram(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")});
    ASSERT_EQ(before.status, 0);
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(after.out, before.out);
}


// Mean difference between neighbouring pixels (right and below) inside the rectangle: text
// drawn for the screen's real pixels has crisp edges, text drawn smaller and enlarged has soft
// ones and scores far lower.
double edgeEnergy(const QImage& image, const QRect& area)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    qint64 count = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const uchar* next = grey.constScanLine(y + 1);
        for (int x = area.left(); x < area.right(); ++x) {
            sum += qAbs(int(row[x]) - int(row[x + 1])) + qAbs(int(row[x]) - int(next[x]));
            ++count;
        }
    }
    return count ? sum / double(count) : 0;
}

// At each scale factor the page on the screen is as sharp as the same page drawn by mutool at
// the same size in pixels (the window draws pages for the screen's pixels, not its points).
TEST_F(Journey, PagesAreSharpAtEveryScaleFactor)
{
    const QString document = dir.filePath(QStringLiteral("sharp.pdf"));
    ASSERT_TRUE(QFile::copy(test::corpusPath(kDocument), document));
    for (const QString& factor : {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}) {
        SCOPED_TRACE(factor.toStdString());
        const QString picture = QStringLiteral("%1/scale-%2.png").arg(artefacts, factor);
        // A display of its own, large enough for the window at twice the size.
        const QString script = QStringLiteral(R"(
"$QUOR" "$FILE" >/dev/null 2>&1 &
app=$!
xdotool search --sync --onlyvisible --name '^Quor$' >/dev/null
sleep 3
import -window root "$OUT"
kill $app
)");
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
        env.insert(QStringLiteral("QUOR"), QStringLiteral(QUOR_APP_PATH));
        env.insert(QStringLiteral("FILE"), document);
        env.insert(QStringLiteral("OUT"), picture);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        session.setProcessEnvironment(env);
        session.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"),
                                                   QStringLiteral("-screen 0 2936x1988x24"),
                                                   QStringLiteral("bash"), QStringLiteral("-c"), script});
        ASSERT_TRUE(session.waitForFinished(60000)) << "the session did not end";
        const QImage screen(picture);
        ASSERT_FALSE(screen.isNull());
        const std::optional<QRect> page = pageOnScreen(screen);
        ASSERT_TRUE(page) << "no page on the screen";

        const QString drawn = dir.filePath(QStringLiteral("mutool-%1.png").arg(factor));
        ASSERT_EQ(runProgram(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"),
                                                        QStringLiteral("-w"), QString::number(page->width()),
                                                        QStringLiteral("-o"), drawn, document, QStringLiteral("1")})
                      .status,
                  0);
        const QImage reference(drawn);
        ASSERT_FALSE(reference.isNull());
        // The same part of the page in both: its upper half, where the text is.
        const int h = qMin(page->height(), reference.height()) / 2;
        const double shown = edgeEnergy(screen, QRect(page->left(), page->top(), page->width(), h));
        const double expected = edgeEnergy(reference, QRect(0, 0, reference.width(), h));
        EXPECT_GT(shown, 0.8 * expected) << "the page is blurred: " << shown << " vs " << expected;
    }
}


// On a Wayland desktop the window is a native Wayland toplevel titled "Quor" whose app id is
// the desktop entry's name (docks group it and find its icon by that). A headless Weston
// stands in for the desktop; the client's protocol log shows what the window asked for.
TEST_F(Journey, OpensNativelyOnWayland)
{
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QProcess compositor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    compositor.setProcessEnvironment(env);
    compositor.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=quor-test"),
                      QStringLiteral("--width=1468"), QStringLiteral("--height=994"),
                      QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--idle-time=0")});
    ASSERT_TRUE(compositor.waitForStarted()) << "weston is missing (scripts/setup installs it)";
    for (int i = 0; i < 50 && !QFileInfo::exists(runtime + QStringLiteral("/quor-test")); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(runtime + QStringLiteral("/quor-test"))) << "the compositor did not start";

    QProcess quor;
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("quor-test"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    quor.setProcessEnvironment(env);
    quor.start(QStringLiteral(QUOR_APP_PATH), {test::corpusPath(kDocument)});
    ASSERT_TRUE(quor.waitForStarted());
    // Running a while means the Wayland platform loaded and the window was made there.
    EXPECT_FALSE(quor.waitForFinished(4000)) << quor.readAllStandardError().right(2000).toStdString();
    quor.terminate();
    quor.waitForFinished(5000);
    compositor.terminate();
    compositor.waitForFinished(5000);
    const QString log = QString::fromUtf8(quor.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("set_title(\"Quor\")"))) << log.right(2000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("set_app_id(\"quor\")"))) << log.right(2000).toStdString();
}

}  // namespace
}  // namespace quor
