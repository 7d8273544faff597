// The height of written text as viewers see it: characters the program writes (page text lines,
// free-text annotations, recognised text layers) must select with boxes about as tall as the
// text, so that lines set close together neither overlap when highlighted nor take each other's
// clicks: in the engine, in MuPDF's own text extraction, and in poppler. The font program that
// makes this so must still draw the same glyphs everywhere, Ghostscript included.
#include "ocr_fixture.h"
#include "written_text_viewers.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "engine/text_metrics.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace quor {
namespace {

const QString kFont = QString::fromLatin1(kWrittenFontName);

// Two lines per size, the second 1.4 times the size below the first: the closest spacing body
// text is commonly set at.
constexpr double kSpacing = 1.4;
const QString kUpper = QStringLiteral("潮间带的记录 Tide pool");
const QString kLower = QStringLiteral("贝壳与海星 Shells, 11:40");

struct Line {
    QString text;
    double size;
    QPointF origin;  // start of the baseline, page space
};

// Both lines at 12 and at 24 points, from the top of a page of the given height down.
std::vector<Line> linePairs(double pageHeight)
{
    std::vector<Line> out;
    double y = pageHeight - 40;
    for (double size : {12.0, 24.0}) {
        y -= size * 2;
        out.push_back({kUpper, size, QPointF(40, y)});
        y -= size * kSpacing;
        out.push_back({kLower, size, QPointF(40, y)});
    }
    return out;
}

std::string label(const Line& line)
{
    return line.text.toStdString() + " at " + std::to_string(int(line.size)) + " pt";
}

// A character or line box (page space, y up) against the line it belongs to: about as tall as
// the text, reaching a little below the baseline and most of an em above it.
void expectOnLine(const QRectF& box, const Line& line, const std::string& what)
{
    EXPECT_GE(box.height(), 0.99 * line.size) << what;
    EXPECT_LE(box.height(), 1.5 * line.size) << what;
    EXPECT_LT(box.top(), line.origin.y()) << what << ": the box ends above the baseline";
    EXPECT_GT(box.bottom(), line.origin.y() + 0.7 * line.size) << what << ": the box ends below the text's top";
}

// A box of MuPDF's or poppler's text output (origin top left, y down) in page space.
QRectF fromTopLeft(const QRectF& box, double pageHeight)
{
    return QRectF(box.left(), pageHeight - box.bottom(), box.width(), box.height());
}

// Line boxes of MuPDF's structured text for page 1 (mutool runs annotations too), each with its
// characters' boxes; page space.
struct MuLine {
    QRectF box;
    QString text;
    std::vector<QRectF> chars;
};

std::vector<MuLine> mupdfLines(const QString& pdf, double pageHeight)
{
    QProcess process;
    process.start("mutool", {"draw", "-q", "-F", "stext", "-o", "-", pdf, "1"});
    if (!process.waitForFinished(60000))
        return {};
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression element(
        R"re(<line bbox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"|<char quad="([-\d. ]+)"[^>]* c="([^"]*)")re");
    std::vector<MuLine> out;
    for (auto it = element.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            out.push_back({fromTopLeft(box, pageHeight), {}, {}});
        } else if (!out.empty()) {
            const QStringList q = m.captured(5).split(' ');
            if (q.size() != 8)
                continue;
            // Upper left, upper right, lower left, lower right.
            const QRectF box(QPointF(q[0].toDouble(), q[1].toDouble()), QPointF(q[6].toDouble(), q[7].toDouble()));
            out.back().chars.push_back(fromTopLeft(box, pageHeight));
            QString c = m.captured(6);
            static const QRegularExpression entity("&#x([0-9a-fA-F]+);");
            if (auto e = entity.match(c); e.hasMatch())
                c = QString::fromUcs4(std::array<char32_t, 1>{char32_t(e.captured(1).toUInt(nullptr, 16))}.data(), 1);
            out.back().text += c;
        }
    }
    return out;
}

// What MuPDF's text extraction and poppler make of the saved page: every line found once, its
// characters (MuPDF) and words (poppler) as tall as the text, each pair of lines apart.
void expectViewersSeeLinesApart(const QByteArray& pdf, const std::vector<Line>& lines, double pageHeight)
{
    const QString path = test::writeTemporary(pdf, "line-height.pdf");
    const std::vector<MuLine> mupdf = mupdfLines(path, pageHeight);
    const auto words = test::popplerWords(path, 1);
    std::vector<QRectF> mupdfBoxes, popplerBoxes;
    for (const Line& line : lines) {
        SCOPED_TRACE(label(line));
        const MuLine* found = nullptr;
        for (const MuLine& m : mupdf)
            if (m.text.trimmed() == line.text && m.box.contains(line.origin + QPointF(1, 0.3 * line.size)))
                found = &m;
        ASSERT_TRUE(found) << "MuPDF does not find the line";
        for (const QRectF& c : found->chars)
            expectOnLine(c, line, "a MuPDF character box");
        expectOnLine(found->box, line, "the MuPDF line box");
        mupdfBoxes.push_back(found->box);

        QRectF box;
        QStringList seen;
        for (const auto& w : words) {
            const QRectF b = fromTopLeft(w.box, pageHeight);
            const double middle = line.origin.y() + 0.3 * line.size;
            if (b.top() < middle && b.bottom() > middle) {
                expectOnLine(b, line, "the poppler word " + w.text.toStdString());
                box = box.united(b);
                seen << w.text;
            }
        }
        EXPECT_EQ(seen.join(' ').toStdString(), line.text.toStdString()) << "poppler's words at the line";
        popplerBoxes.push_back(box);
    }
    for (size_t k = 0; k + 1 < lines.size(); k += 2) {
        EXPECT_GT(mupdfBoxes[k].top(), mupdfBoxes[k + 1].bottom()) << "MuPDF lines overlap at " << lines[k].size;
        EXPECT_GT(popplerBoxes[k].top(), popplerBoxes[k + 1].bottom()) << "poppler lines overlap at " << lines[k].size;
    }
}

TEST(WrittenTextLineHeight, PageLinesSelectWithBoxesAsTallAsTheText)
{
    const double height = 400;
    const std::vector<Line> lines = linePairs(height);
    PDFBuilder builder;
    builder.addPage(QSizeF(420, height));
    for (const Line& line : lines) {
        TextLine t;
        t.text = line.text;
        t.origin = line.origin;
        t.size = line.size;
        builder.page(0).add(t);
    }
    const QByteArray bytes = builder.data().value_or(QByteArray());
    auto document = PDFDocument::fromData(bytes);
    ASSERT_TRUE(document);
    auto page = document->pageAt(0);
    const QString text = page->string();

    std::vector<QRectF> lineBoxes;
    int from = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(label(line));
        const int start = text.indexOf(line.text, from);
        ASSERT_GE(start, 0) << text.toStdString();
        from = start + int(line.text.size());
        // Every character: Chinese, Latin, digits and punctuation alike.
        for (int i = start; i < from; ++i) {
            auto one = page->selectionForRange(i, 1);
            ASSERT_TRUE(one);
            expectOnLine(one->boundsForPage(*page), line, "the character " + text.mid(i, 1).toStdString());
        }
        auto whole = page->selectionForRange(start, int(line.text.size()));
        ASSERT_TRUE(whole);
        lineBoxes.push_back(whole->boundsForPage(*page));
        expectOnLine(lineBoxes.back(), line, "the line");

        // A click in the middle of the line's text picks this line, not its neighbour.
        for (double up : {0.1, 0.35, 0.7}) {
            auto hit = page->selectionForLineAtPoint(line.origin + QPointF(30, up * line.size));
            ASSERT_TRUE(hit) << up;
            EXPECT_EQ(hit->string().trimmed().toStdString(), line.text.toStdString())
                << "clicked " << up << " em above the baseline";
        }
    }
    for (size_t k = 0; k + 1 < lineBoxes.size(); k += 2)
        EXPECT_GT(lineBoxes[k].top(), lineBoxes[k + 1].bottom()) << "line boxes overlap at " << lines[k].size;

    expectViewersSeeLinesApart(bytes, lines, height);
}

TEST(WrittenTextLineHeight, FreeTextLinesAreAsTallAsTheTextInOtherViewers)
{
    // The free-text box is text width + 10 by size * 1.65 + 4 with the line centred in it, so
    // boxes whose lines are 1.4 sizes apart overlap a little, as typed notes set close do.
    auto document = PDFDocument::create();
    ASSERT_TRUE(document->insertPage(PDFPage::blank(), 0));
    const double height = 842;
    std::vector<Line> lines = linePairs(height);
    for (Line& line : lines) {
        const double boxHeight = std::ceil(line.size * 1.65) + 4;
        // The appearance centres the span of the face's line metrics (1.16 above and 0.288
        // below the baseline for Noto Sans CJK) in the box: placed so the baseline is the line's.
        const QRectF box(line.origin.x() - 5, line.origin.y() - boxHeight / 2 + 0.436 * line.size,
                         std::ceil(textAdvance(line.text, kFont, line.size)) + 10, boxHeight);
        auto annotation = PDFAnnotation::create(box, AnnotationKind::FreeText);
        annotation->setFont(PDFFont{kFont, line.size});
        annotation->setFontColor(Qt::black);
        annotation->setColor(Qt::transparent);
        annotation->setBorderWidth(0);
        annotation->setContents(line.text);
        ASSERT_TRUE(document->pageAt(0)->addAnnotation(annotation));
    }
    const QByteArray bytes = document->dataRepresentation().value_or(QByteArray());
    ASSERT_FALSE(bytes.isEmpty());
    expectViewersSeeLinesApart(bytes, lines, height);
}


TEST(WrittenTextLineHeight, GhostscriptDrawsTheEmbeddedFontsAsTheEngineDoes)
{
    // The CID-keyed program of the written font and a name-keyed one, each in a Chinese or
    // Latin line, drawn by a third reader of font programs.
    struct Case {
        QString font;
        QString text;
    };
    const std::vector<Case> cases = {{kFont, kUpper + QStringLiteral("，") + kLower},
                                     {QStringLiteral("Nimbus Sans"), QStringLiteral("Rock pool AVAWAY 11:40 (ok)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.toStdString());
        PDFBuilder builder;
        builder.addPage(QSizeF(400, 80));
        TextLine t;
        t.text = c.text;
        t.origin = QPointF(16, 30);
        t.size = 16;
        t.fontName = c.font;
        builder.page(0).add(t);
        const QByteArray bytes = builder.data().value_or(QByteArray());
        const QString path = test::writeTemporary(bytes, "ghostscript.pdf");
        if (c.font != kFont && !test::popplerFonts(path).contains(QString(c.font).remove(' ')))
            GTEST_SKIP() << c.font.toStdString() << " is not installed";

        const QString png = path + ".png";
        QProcess gs;
        gs.setProcessChannelMode(QProcess::MergedChannels);
        gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r144",
                        "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-sOutputFile=" + png, path});
        ASSERT_TRUE(gs.waitForFinished(60000));
        const QString said = QString::fromUtf8(gs.readAll());
        EXPECT_EQ(gs.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.trimmed().isEmpty()) << "Ghostscript complains: " << said.toStdString();

        auto document = PDFDocument::fromData(bytes);
        ASSERT_TRUE(document);
        const QImage engine = document->pageAt(0)->render(2.0);
        const QImage ghostscript = QImage(png).convertToFormat(QImage::Format_RGB888);
        test::keepImage(ghostscript, "line-height-gs-" + c.font.left(6));
        ASSERT_EQ(ghostscript.size(), engine.size());
        const int ink = test::inkPixels(engine, engine.rect());
        EXPECT_GT(ink, 1000);
        EXPECT_NEAR(test::inkPixels(ghostscript, ghostscript.rect()), ink, ink * 0.15);
        EXPECT_LT(test::meanDifference(engine, ghostscript, engine.rect()), 6.0);
    }
}

TEST(WrittenTextLineHeight, RecognisedLinesSelectOverTheirInk)
{
    // The scan shows 12-point lines on the baselines 200, 160 and 120; its text layer is
    // written in the recognised line's height, which is about the size of the type.
    const std::vector<double> baselines = {200, 160, 120};
    const QStringList texts = test::scanLines();
    ASSERT_EQ(texts.size(), qsizetype(baselines.size()));
    auto source = PDFDocument::fromData(test::imageOnlyPdf(test::scanImage()));
    ASSERT_TRUE(source);
    SaveOptions options;
    options.textFromOCR = true;
    const auto bytes = source->dataRepresentation(options);
    ASSERT_TRUE(bytes);
    auto document = PDFDocument::fromData(*bytes);
    ASSERT_TRUE(document);
    auto page = document->pageAt(0);

    // Over the ink: from a little below the baseline to near the top of the letters, never
    // reaching the lines 40 points above or below.
    auto expectOverInk = [](const QRectF& box, double baseline, const std::string& what) {
        EXPECT_GE(box.height(), 0.8 * 12) << what;
        EXPECT_LE(box.height(), 1.5 * 12) << what;
        EXPECT_LT(box.top(), baseline) << what;
        EXPECT_GT(box.top(), baseline - 0.4 * 12) << what;
        EXPECT_GT(box.bottom(), baseline + 0.7 * 12) << what;
        EXPECT_LT(box.bottom(), baseline + 1.3 * 12) << what;
    };
    for (size_t k = 0; k < baselines.size(); ++k) {
        const auto hits = document->findString(texts[qsizetype(k)]);
        ASSERT_EQ(hits.size(), 1u) << texts[qsizetype(k)].toStdString();
        expectOverInk(hits.front().boundsForPage(*page), baselines[k], "the engine's line " + std::to_string(k));
    }
    const auto words = test::popplerWords(test::writeTemporary(*bytes, "recognised.pdf"), 1);
    ASSERT_GE(words.size(), 10u);
    for (const auto& w : words) {
        const QRectF box = fromTopLeft(w.box, page->boundsForBox(PDFBox::Media).height());
        // The line it belongs to: the baseline nearest below its middle.
        double baseline = baselines.back();
        for (double b : baselines)
            if (b < box.center().y() && b > baseline)
                baseline = b;
        expectOverInk(box, baseline, "poppler's word " + w.text.toStdString());
    }
}

}  // namespace
}  // namespace quor
