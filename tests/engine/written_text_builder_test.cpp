// Pages built with PDFBuilder and drawings added to existing pages: text lines are found and
// measured as drawn, invisible text is found but never seen, images and shapes land where
// they were put, every font format the system may hand out draws the same in both viewers,
// and output is reproducible.
#include "written_text_viewers.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "engine/text_metrics.h"
#include "support/corpus.h"

#include <QBuffer>
#include <QProcess>

#include <gtest/gtest.h>

namespace quor {
namespace {

const QString kFont = QString::fromLatin1(kWrittenFontName);

// Fills in what a visible line at its natural width needs; tests that want hidden or stretched
// text set invisible or width on the returned line.
TextLine textLine(const QString& text, QPointF origin, double size, const QString& font = kFont)
{
    TextLine line;
    line.text = text;
    line.origin = origin;
    line.size = size;
    line.fontName = font;
    return line;
}

// The union of the selection's boxes on its page (page space).
QRectF selectionBox(const PDFSelection& selection)
{
    // Starts as a null rectangle, which united() ignores, so the origin is not pulled into the
    // result. A selection without boxes gives a null rectangle.
    QRectF box;
    for (const auto& line : selection.lines())
        for (const QRectF& r : line.boxes)
            box = box.united(r);
    return box;
}

// Gives only the first hit, so it suits text that occurs once in the document. Text placed several
// times has to be told apart by position, as the first test does.
std::optional<PDFSelection> find(PDFDocument& document, const QString& text)
{
    auto hits = document.findString(text);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

TEST(WrittenTextBuilder, LinesAreFoundAndMeasureExactlyAsDrawn)
{
    // Chinese, Latin with kerning pairs, and mixed text with full-width punctuation.
    const std::vector<QString> texts = {QStringLiteral("潮间带的观察记录"), QStringLiteral("AVAWAY Tokyo 11:40"),
                                        QStringLiteral("最低潮（11:40）之前，到达 South Bay")};
    const std::vector<double> sizes = {8, 12.5, 21, 40};
    PDFBuilder builder;
    const int index = builder.addPage(QSizeF(842, 595));
    std::vector<std::tuple<QString, double, QPointF>> placed;
    double y = 560;
    for (double size : sizes)
        for (const QString& text : texts) {
            // Each baseline is set below the previous one by 1.2 times the size plus 4: at size 8
            // that is 13.6, so the first line sits at 546.4. The twelve lines together use 341.4
            // points and end at 218.6, still on the page.
            y -= size * 1.2 + 4;
            const QPointF origin(36.5, y);
            builder.page(index).add(textLine(text, origin, size));
            placed.emplace_back(text, size, origin);
        }
    auto document = builder.document();
    ASSERT_TRUE(document);
    for (const auto& [text, size, origin] : placed) {
        const QString label = text + " at " + QString::number(size);
        // Several lines share the text; the one at this baseline is the one meant.
        std::optional<QRectF> box;
        for (const PDFSelection& hit : document->findString(text)) {
            // A hit split over several lines would make the united box meaningless as the extent
            // of one drawn line.
            ASSERT_EQ(hit.lines().size(), 1u) << label.toStdString();
            const QRectF b = selectionBox(hit);
            // Page space has y pointing up, so top() is the box's lower edge and bottom() its
            // upper edge. The baseline lies between them, which picks the right hit among the four
            // sizes of the same text.
            if (b.top() <= origin.y() && b.bottom() >= origin.y())
                box = b;
        }
        ASSERT_TRUE(box) << label.toStdString();
        EXPECT_NEAR(box->left(), origin.x(), 0.01) << label.toStdString();
        // textAdvance is the measurement callers lay text out with, so the found box must agree
        // with it to a hundredth of a point, kerning included.
        EXPECT_NEAR(box->width(), textAdvance(text, kFont, size), 0.01) << label.toStdString();
    }
}

TEST(WrittenTextBuilder, InvisibleAndStretchedTextIsFoundButOnlyVisibleTextIsDrawn)
{
    PDFBuilder builder;
    builder.addPage(QSizeF(400, 300));
    TextLine hidden = textLine(QStringLiteral("识别出的文字 OCR"), QPointF(40, 200), 18);
    hidden.invisible = true;
    // An explicit width replaces the natural advance: the selection box is expected to be 250
    // points wide whatever the glyphs add up to. The visible line does the same with 180.
    hidden.width = 250;
    builder.page(0).add(hidden);
    TextLine shown = textLine(QStringLiteral("看得见的文字"), QPointF(40, 100), 18);
    shown.width = 180;
    builder.page(0).add(shown);

    const QByteArray bytes = builder.data().value_or(QByteArray());
    auto document = PDFDocument::fromData(bytes);
    ASSERT_TRUE(document);
    auto hiddenHit = find(*document, hidden.text);
    auto shownHit = find(*document, shown.text);
    ASSERT_TRUE(hiddenHit);
    ASSERT_TRUE(shownHit);
    EXPECT_NEAR(selectionBox(*hiddenHit).width(), 250, 0.01);
    EXPECT_NEAR(selectionBox(*shownHit).width(), 180, 0.01);

    const QImage image = document->pageAt(0)->render(2.0);
    test::keepImage(image, "builder-invisible");
    // The box is in page space, so the page height of 300 and the render scale of 2.0 go with it
    // to find the matching pixels. Both must change if the page size or the scale does.
    EXPECT_EQ(test::inkPixels(image, test::toPixels(selectionBox(*hiddenHit), 300, 2.0)), 0);
    // Ink is required here so that a blank render cannot satisfy the zero count for the hidden
    // line.
    EXPECT_GT(test::inkPixels(image, test::toPixels(selectionBox(*shownHit), 300, 2.0)), 500);
    const QString path = test::writeTemporary(bytes, "invisible.pdf");
    const QString text = test::popplerText(path, 1);
    EXPECT_TRUE(text.contains(hidden.text)) << text.toStdString();
    EXPECT_TRUE(text.contains(shown.text)) << text.toStdString();
}

TEST(WrittenTextBuilder, EveryFontFormatDrawsAndExtractsTheSameInBothViewers)
{
    // CID-keyed CFF (the written font), TrueType and name-keyed CFF are embedded three ways.
    struct Case {
        // The family to ask for, the text to draw in it, and the font type that poppler's font
        // list must show for the embedded program.
        QString font;
        QString text;
        QString embeddedAs;
    };
    const std::vector<Case> cases = {
        {kFont, QStringLiteral("潮线 Tide line"), QStringLiteral("CID Type 0C")},
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Wave height 1.5 m"), QStringLiteral("CID TrueType")},
        {QStringLiteral("Nimbus Sans"), QStringLiteral("Rock pool AVAWAY"), QStringLiteral("CID Type 0C")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.toStdString());
        PDFBuilder builder;
        builder.addPage(QSizeF(300, 80));
        builder.page(0).add(textLine(c.text, QPointF(20, 30), 20, c.font));
        const QByteArray bytes = builder.data().value_or(QByteArray());
        const QString path = test::writeTemporary(bytes, "font.pdf");
        const QString fonts = test::popplerFonts(path);
        // The list shows names without spaces, so "DejaVu Sans" is looked up as "DejaVuSans"; the
        // copy is needed because remove() edits in place. A missing name means another face was
        // used, and the case proves nothing. kFont is exempt and comes first, so its checks are
        // done before a skip can end the test.
        if (!fonts.contains(QString(c.font).remove(' ')) && c.font != kFont)
            GTEST_SKIP() << c.font.toStdString() << " is not installed";
        EXPECT_TRUE(fonts.contains(c.embeddedAs)) << fonts.toStdString();
        EXPECT_EQ(test::popplerText(path, 1).trimmed(), c.text);

        auto document = PDFDocument::fromData(bytes);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageAt(0)->string().trimmed(), c.text);
        const QImage engine = document->pageAt(0)->render(2.0);
        // 144 dots per inch is 2 pixels per point, the same scale as render(2.0), so both images
        // should measure 600 by 160. The pixel comparison below depends on equal sizes.
        const QImage poppler = test::popplerRender(path, 1, 144);
        test::keepImage(engine, "builder-font-" + c.font.left(6));
        ASSERT_EQ(engine.size(), poppler.size());
        const int ink = test::inkPixels(engine, engine.rect());
        EXPECT_GT(ink, 800);
        // Two rasterizers smooth edges differently, so the ink may differ by 15 percent: for 1000
        // inked pixels in the engine, poppler may have 850 to 1150.
        EXPECT_NEAR(test::inkPixels(poppler, poppler.rect()), ink, ink * 0.15);
        EXPECT_LT(test::meanDifference(engine, poppler, engine.rect()), 6.0);
    }
}

TEST(WrittenTextBuilder, PagesShareOneFontPerFace)
{
    // Three pages in one face (one of them also in a second face) and a page without text:
    // each face is embedded once for the whole document, holds the glyphs of every page, and
    // each page draws and extracts its own text in both viewers.
    const QStringList texts = {QStringLiteral("潮间带"), QStringLiteral("礁石与岩池"), QString(),
                               QStringLiteral("傍晚的潮线 Tide")};
    PDFBuilder builder;
    for (const QString& text : texts) {
        const int index = builder.addPage(QSizeF(300, 80));
        if (!text.isEmpty())
            builder.page(index).add(textLine(text, QPointF(20, 30), 20));
    }
    builder.page(1).add(textLine(QStringLiteral("Wave"), QPointF(20, 60), 12, QStringLiteral("DejaVu Sans")));
    const QByteArray bytes = builder.data().value_or(QByteArray());
    const QString path = test::writeTemporary(bytes, "shared-fonts.pdf");
    const QString fonts = test::popplerFonts(path);
    const bool dejaVu = fonts.contains(QStringLiteral("DejaVuSans"));
    // Each embedded font's row in the list names the encoding Identity-H, so counting that name
    // counts fonts. One font per page instead of per face would give more than 2. Without DejaVu
    // Sans the word "Wave" must not add a face, so 1 is expected.
    EXPECT_EQ(fonts.count(QStringLiteral("Identity-H")), dejaVu ? 2 : 1) << fonts.toStdString();

    auto document = PDFDocument::fromData(bytes);
    ASSERT_TRUE(document);
    for (int i = 0; i < int(texts.size()); ++i) {
        SCOPED_TRACE(i);
        if (texts[i].isEmpty()) {
            // The page without text needs its own check, because contains() is true for an empty
            // string and would prove nothing.
            EXPECT_TRUE(document->pageAt(i)->string().trimmed().isEmpty());
        } else {
            EXPECT_TRUE(document->pageAt(i)->string().contains(texts[i]));
            // Poppler counts pages from 1, the document from 0.
            EXPECT_TRUE(test::popplerText(path, i + 1).contains(texts[i]));
            // The rectangle is the whole 300 by 80 page at 2 pixels per point.
            EXPECT_GT(test::inkPixels(document->pageAt(i)->render(2.0), QRect(0, 0, 600, 160)), 300);
        }
    }
}

TEST(WrittenTextBuilder, ImagesAndShapesLandWhereTheyArePut)
{
    QImage opaque(40, 20, QImage::Format_RGB32);
    opaque.fill(QColor(200, 30, 30));
    QImage translucent(10, 10, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 128));
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(QColor(20, 160, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 90));

    PDFBuilder builder;
    builder.addPage(QSizeF(300, 200));
    PageDrawing& page = builder.page(0);
    // A PlacedImage carries either a decoded image or encoded JPEG bytes, with the other left
    // empty, and a target rectangle in page space. The rectangle sets the drawn size: these 40 by
    // 20 pixels cover 80 by 40 points.
    page.add(PlacedImage{opaque, {}, QRectF(10, 10, 80, 40)});
    page.add(PlacedImage{translucent, {}, QRectF(110, 10, 40, 40)});
    page.add(PlacedImage{{}, jpeg, QRectF(170, 10, 60, 60)});
    QPainterPath disc;
    disc.addEllipse(QPointF(60, 140), 30, 30);
    PathShape filledDisc;
    filledDisc.path = disc;
    filledDisc.fill = QColor(255, 200, 0);
    filledDisc.stroke = Qt::black;
    filledDisc.lineWidth = 2;
    page.add(filledDisc);

    const QByteArray bytes = builder.data().value_or(QByteArray());
    // An image's stream dictionary is not itself compressed, so its filter and mask names can be
    // searched for in the raw file.
    EXPECT_TRUE(bytes.contains("/DCTDecode")) << "JPEG bytes are embedded as they are";
    EXPECT_TRUE(bytes.contains("/SMask")) << "the translucent image keeps its alpha";
    auto document = PDFDocument::fromData(bytes);
    ASSERT_TRUE(document);
    const QImage image = document->pageAt(0)->render(1.0);
    test::keepImage(image, "builder-images");
    // Takes page coordinates, with y up, and flips them for the image, with y down, on this
    // 200-point page at one pixel per point: at(50, 30) reads pixel (50, 170).
    auto at = [&](double x, double y) { return image.pixelColor(int(x), int(200 - y)); };
    EXPECT_EQ(at(50, 30), QColor(200, 30, 30));
    const QColor blended = at(130, 30);  // half blue over white
    // Alpha 128 of 255 leaves about half of the white: red is 255 * 127 / 255 = 127, while blue is
    // 255 in both layers and stays so.
    EXPECT_NEAR(blended.red(), 127, 3);
    EXPECT_NEAR(blended.blue(), 255, 3);
    const QColor green = at(200, 40);
    // JPEG is lossy, so the colour may be off by a few levels, unlike the exact match asked of the
    // opaque image.
    EXPECT_NEAR(green.red(), 20, 8);
    EXPECT_NEAR(green.green(), 160, 8);
    EXPECT_EQ(at(60, 140), QColor(255, 200, 0));
    // A 2-point stroke on radius 30 covers distances 29 to 31 from the centre. The pixel read here
    // spans 29 to 30, so it lies wholly within the outline.
    EXPECT_LT(at(60, 111).lightness(), 60);  // the outline, 29 points below the centre
    EXPECT_EQ(at(150, 150), QColor(Qt::white));
}

TEST(WrittenTextBuilder, DrawingOnAnExistingPageKeepsWhatItShowed)
{
    auto document = test::openCorpus("001-trivial/minimal-document.pdf");
    ASSERT_TRUE(document);
    auto page = document->pageAt(0);
    ASSERT_TRUE(page);
    const QString before = page->string();
    ASSERT_FALSE(before.trimmed().isEmpty());
    // This render and the text above must be taken before appendDrawing, which changes the page in
    // place.
    const QImage shownBefore = page->render(1.0);
    const QRectF box = page->boundsForBox(PDFBox::Media);

    PageDrawing drawing;
    TextLine added = textLine(QStringLiteral("加上的文字"), QPointF(box.left() + 30, box.top() + 30), 14);
    // Being invisible, this line must leave no pixel changed, so the comparison at the end has to
    // excuse only the second line's area.
    added.invisible = true;
    drawing.add(added);
    ASSERT_TRUE(appendDrawing(*page, drawing));
    // Twice, to see that the second drawing does not reuse the first one's resource names.
    PageDrawing second;
    second.add(textLine(QStringLiteral("第二行"), QPointF(box.left() + 30, box.top() + 60), 14));
    ASSERT_TRUE(appendDrawing(*page, second));

    // Read from the same page object, without saving, so the added text must already be visible to
    // extraction here.
    const QString after = page->string();
    EXPECT_TRUE(after.contains(before.trimmed())) << after.toStdString();
    EXPECT_TRUE(after.contains(added.text));
    EXPECT_TRUE(after.contains(QStringLiteral("第二行")));

    auto saved = PDFDocument::fromData(document->dataRepresentation().value_or(QByteArray()));
    ASSERT_TRUE(saved);
    // Exactly one hit shows that saving neither lost the line nor wrote it twice.
    EXPECT_EQ(saved->findString(added.text).size(), 1u);
    EXPECT_EQ(saved->findString(QStringLiteral("第二行")).size(), 1u);
    // The page looks the same except where the visible second line was drawn.
    const QImage shownAfter = saved->pageAt(0)->render(1.0);
    ASSERT_EQ(shownBefore.size(), shownAfter.size());
    // Covers the second line with some margin: its baseline starts 30 points in and 60 up, and
    // three full-width characters at size 14 take about 42 points.
    const QRect secondLine =
        test::toPixels(QRectF(box.left() + 28, box.top() + 55, 60, 20), box.height(), 1.0).translated(-int(box.left()), 0);
    // The old pixels are put back inside that rectangle, so any remaining difference lies
    // elsewhere on the page and fails the exact comparison.
    QImage masked = shownAfter.copy();
    for (int y = secondLine.top(); y <= secondLine.bottom(); ++y)
        for (int x = secondLine.left(); x <= secondLine.right(); ++x)
            if (masked.rect().contains(x, y))
                masked.setPixelColor(x, y, shownBefore.pixelColor(x, y));
    EXPECT_EQ(masked, shownBefore);
    // Shows that the visible line was really drawn; otherwise the masked comparison would pass
    // with nothing added.
    EXPECT_NE(shownAfter, shownBefore);
}

TEST(WrittenTextBuilder, OutlineTitleAndReproducibleBytes)
{
    // Builds the whole document from a fresh builder each time, with only the last line of text
    // varying, so two results can be compared byte for byte.
    auto build = [](const QString& last) {
        PDFBuilder builder;
        builder.setTitle(QStringLiteral("海岸观察手册"));
        for (int i = 0; i < 3; ++i) {
            builder.addPage(QSizeF(842, 595));
            builder.page(i).add(textLine(QStringLiteral("第%1页").arg(i + 1), QPointF(50, 500), 20));
        }
        builder.page(2).add(textLine(last, QPointF(50, 400), 12));
        // Entries name their page by zero-based index and nest through their last field: the first
        // points to page 0 and holds a child for page 1, the second points to page 2.
        builder.setOutline({OutlineEntry{QStringLiteral("潮汐"), 0, {}, {OutlineEntry{QStringLiteral("潮线"), 1, 300.0, {}}}},
                            OutlineEntry{QStringLiteral("贝壳"), 2, {}, {}}});
        return builder.data().value_or(QByteArray());
    };
    const QByteArray first = build(QStringLiteral("傍晚"));
    // A failed build gives empty bytes, and two of those would compare equal below.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(build(QStringLiteral("傍晚")), first);
    // Different text must change the bytes, so the equality above is not just a fixed output.
    EXPECT_NE(build(QStringLiteral("清晨")), first);
    // A time stamp would make two builds of the same content differ as soon as the clock moved on.
    EXPECT_FALSE(first.contains("CreationDate"));
    EXPECT_FALSE(first.contains("ModDate"));

    auto document = PDFDocument::fromData(first);
    ASSERT_TRUE(document);
    auto root = document->outlineRoot();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->numberOfChildren(), 2);
    auto tides = root->childAt(0);
    EXPECT_EQ(tides->label(), QStringLiteral("潮汐"));
    EXPECT_EQ(tides->destinationPage(), document->pageAt(0));
    ASSERT_EQ(tides->numberOfChildren(), 1);
    EXPECT_EQ(tides->childAt(0)->label(), QStringLiteral("潮线"));
    EXPECT_EQ(tides->childAt(0)->destinationPage(), document->pageAt(1));
    EXPECT_EQ(root->childAt(1)->label(), QStringLiteral("贝壳"));
    EXPECT_EQ(root->childAt(1)->destinationPage(), document->pageAt(2));

    const QString path = test::writeTemporary(first, "outline.pdf");
    QProcess info;
    info.start("pdfinfo", {path});
    // Also fails when pdfinfo cannot be started, so the tool has to be installed where the test
    // runs.
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("海岸观察手册")));
}

}  // namespace
}  // namespace quor
