/*
 * Runs poppler's command-line tools on PDF files and turns their output into strings, word boxes
 * and images, then measures such images by grey level. Tests usually save bytes with
 * writeTemporary first, since the tools read from a path. Every tool call goes through run, which
 * yields empty output on failure, so a missing tool shows up as an empty result. Temporary PDFs
 * and poppler's renders share one folder, while keepImage writes to the build tree, where pictures
 * outlast the run.
 */
#include "written_text_viewers.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace quor::test {

namespace {

// Created at first use and, as a function-local static, deleted with its contents when the program
// exits; paths handed out earlier are dead after that.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start also fails waitForFinished, so it ends up here too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

int grey(QRgb c)
{
    // The weights add up to 1000, so white stays exactly 255 and pure red gives 76.
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

double blurred(const QImage& image, int x, int y)
{
    int sum = 0, n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int px = x + dx, py = y + dy;
            // Neighbours beyond the edge are left out of the average, so a corner pixel is the
            // mean of four values.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue;
            sum += grey(image.pixel(px, py));
            ++n;
        }
    return n ? double(sum) / n : 255;
}

}  // namespace

QString writeTemporary(const QByteArray& bytes, const QString& name)
{
    static int counter = 0;
    // The counter keeps files apart when tests reuse a name: "a.pdf" becomes "1-a.pdf", then
    // "2-a.pdf".
    const QString path = folder().filePath(QString::number(++counter) + "-" + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString popplerText(const QString& pdf, int page)
{
    QStringList args;
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << "-enc" << "UTF-8" << pdf << "-";
    return QString::fromUtf8(run("pdftotext", args));
}

std::vector<PopplerWord> popplerWords(const QString& pdf, int page)
{
    const QString html = QString::fromUtf8(run("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                             QString::number(page), pdf, "-"}));
    // The numbers allow no minus sign, so a word reaching past the left or top page edge is
    // skipped. Entities such as &amp; stay undecoded in the text.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PopplerWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        out.push_back(PopplerWord{m.captured(5), box});
    }
    return out;
}

QImage popplerRender(const QString& pdf, int page, int dpi)
{
    const QString prefix = folder().filePath("render-" + QString::number(page) + "-" + QFileInfo(pdf).baseName());
    // With -singlefile the tool writes exactly prefix.png, without adding a page number, which is
    // the name loaded below.
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-singlefile", pdf, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB888);
}

QString popplerFonts(const QString& pdf)
{
    return QString::fromUtf8(run("pdffonts", {pdf}));
}

int inkPixels(const QImage& image, const QRect& rect, int darkerThan)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (grey(image.pixel(x, y)) < darkerThan)
                ++count;
    return count;
}

double meanDifference(const QImage& a, const QImage& b, const QRect& rect)
{
    const QRect r = rect.intersected(a.rect()).intersected(b.rect());
    // With no common area, as with a null image, the largest possible difference is returned, so
    // an upper-bound check fails instead of passing.
    if (r.isEmpty())
        return 255;
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::abs(blurred(a, x, y) - blurred(b, x, y));
    return sum / (double(r.width()) * r.height());
}

QString keepImage(const QImage& image, const QString& name)
{
    QDir dir(QStringLiteral(QUOR_BINARY_DIR "/written_text_images"));
    dir.mkpath(".");
    const QString path = dir.filePath(name + ".png");
    image.save(path);
    return path;
}

QRect toPixels(const QRectF& pageRect, double pageHeight, double scale)
{
    // Rounds outwards. The rectangle's bottom() is its upper edge in page space, so it gives the
    // top pixel row: y 100 to 110 on a 200-point page at scale 2 becomes rows 180 to 200, both
    // included.
    return QRect(QPoint(int(std::floor(pageRect.left() * scale)), int(std::floor((pageHeight - pageRect.bottom()) * scale))),
                 QPoint(int(std::ceil(pageRect.right() * scale)), int(std::ceil((pageHeight - pageRect.top()) * scale))));
}

}  // namespace quor::test
