// Free text written by the program: Chinese, Latin and digits in "PingFangSC-Regular" must draw
// in the engine and in another viewer alike, extract as the same string, measure as drawn, and
// survive saving, reopening and editing.
#include "written_text_viewers.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/text_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quor {
namespace {

const QString kFont = QString::fromLatin1(kWrittenFontName);
const QString kLine = QStringLiteral("退潮后的浅滩 Hello 2026-12-16");

// The free-text box the program makes for text at size: text width + 10 by size * 1.65 + 4.
QRectF boxFor(const QString& text, double size, QPointF bottomLeft)
{
    return QRectF(bottomLeft.x(), bottomLeft.y(), std::ceil(textAdvance(text, kFont, size)) + 10,
                  std::ceil(size * 1.65) + 4);
}

std::shared_ptr<PDFAnnotation> freeText(const QString& text, double size, const QRectF& bounds,
                                        const QColor& color = Qt::black)
{
    auto annotation = PDFAnnotation::create(bounds, AnnotationKind::FreeText);
    annotation->setFont(PDFFont{kFont, size});
    annotation->setFontColor(color);
    annotation->setColor(Qt::transparent);
    annotation->setContents(text);
    annotation->setBorderWidth(0);
    annotation->setUserName(QStringLiteral("Quor"));
    annotation->setShouldPrint(true);
    return annotation;
}

std::shared_ptr<PDFDocument> blankDocument()
{
    auto document = PDFDocument::create();
    document->insertPage(PDFPage::blank(), 0);
    return document;
}

TEST(WrittenFreeText, ChineseLineDrawsAndExtractsTheSameInBothViewers)
{
    auto document = blankDocument();
    const QByteArray before = document->dataRepresentation().value_or(QByteArray());
    ASSERT_FALSE(before.isEmpty());

    const QRectF box = boxFor(kLine, 15, QPointF(60, 640));
    ASSERT_TRUE(document->pageAt(0)->addAnnotation(freeText(kLine, 15, box)));
    const QByteArray saved = document->dataRepresentation().value_or(QByteArray());
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_LT(saved.size() - before.size(), 60 * 1024) << "the embedded subset is too large";

    const QString path = test::writeTemporary(saved, "freetext.pdf");
    EXPECT_EQ(test::popplerText(path, 1).trimmed(), kLine);
    const QString fonts = test::popplerFonts(path);
    EXPECT_TRUE(fonts.contains(QStringLiteral("+NotoSansCJKsc-Regular"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID Type 0C"))) << fonts.toStdString();

    // Both renders at 2 pixels per point: ink inside the box, none outside, and alike.
    const QImage poppler = test::popplerRender(path, 1, 144);
    auto reopened = PDFDocument::fromData(saved);
    ASSERT_TRUE(reopened);
    const QImage engine = reopened->pageAt(0)->render(2.0);
    test::keepImage(poppler, "freetext-poppler");
    test::keepImage(engine, "freetext-engine");
    ASSERT_EQ(poppler.size(), engine.size());
    const QRect inside = test::toPixels(box, 842, 2.0);
    const QRect whole = engine.rect();
    const int popplerInk = test::inkPixels(poppler, inside);
    const int engineInk = test::inkPixels(engine, inside);
    EXPECT_GT(engineInk, 1500);
    EXPECT_NEAR(popplerInk, engineInk, engineInk * 0.15);
    EXPECT_EQ(test::inkPixels(engine, whole), engineInk) << "ink outside the annotation box";
    EXPECT_LT(test::meanDifference(poppler, engine, inside.adjusted(-4, -4, 4, 4)), 6.0);
}

TEST(WrittenFreeText, DrawnAdvanceEqualsMeasuredWidth)
{
    // Drawn widths as poppler sees them (word boxes of the saved annotation): the span from
    // the first word's left edge to the last word's right edge is the measured advance.
    const std::vector<QString> texts = {QStringLiteral("潮间带的观察记录"), QStringLiteral("Low tide at 11:40, AVAWAY"),
                                        kLine};
    auto document = blankDocument();
    auto page = document->pageAt(0);
    struct Placed {
        QString text;
        double size;
        QRectF box;
    };
    std::vector<Placed> placed;
    double y = 780;
    for (double size : {9.0, 15.0, 24.5}) {
        for (const QString& text : texts) {
            y -= std::ceil(size * 1.65) + 12;
            const QRectF box = boxFor(text, size, QPointF(40, y));
            ASSERT_TRUE(page->addAnnotation(freeText(text, size, box)));
            placed.push_back({text, size, box});
        }
    }
    const QString path = test::writeTemporary(document->dataRepresentation().value_or(QByteArray()), "advance.pdf");
    const auto words = test::popplerWords(path, 1);
    ASSERT_FALSE(words.empty());
    for (const Placed& p : placed) {
        // Words of this annotation: those whose vertical middle lies in its box.
        const double top = 842 - p.box.bottom(), bottom = 842 - p.box.top();
        double left = 1e9, right = -1e9;
        QStringList seen;
        for (const auto& w : words) {
            if (w.box.center().y() > top && w.box.center().y() < bottom) {
                left = std::min(left, w.box.left());
                right = std::max(right, w.box.right());
                seen << w.text;
            }
        }
        QString joined = seen.join(' ');
        EXPECT_EQ(joined, p.text) << "size " << p.size;
        EXPECT_NEAR(left, p.box.left() + 5, 0.01) << p.text.toStdString() << " at " << p.size;
        EXPECT_NEAR(right - left, textAdvance(p.text, kFont, p.size), 0.01) << p.text.toStdString() << " at " << p.size;
    }
}

TEST(WrittenFreeText, AppearanceSurvivesReopeningAndFollowsEdits)
{
    auto document = blankDocument();
    const QRectF box = boxFor(kLine, 15, QPointF(60, 640));
    ASSERT_TRUE(document->pageAt(0)->addAnnotation(freeText(kLine, 15, box, QColor(0x1F, 0x4E, 0x6B))));

    // Reopened: the same font name and size are read back from /DA, and the saved appearance
    // is drawn as it is (the engine does not replace it with one that cannot draw Chinese).
    auto reopened = PDFDocument::fromData(document->dataRepresentation().value_or(QByteArray()));
    ASSERT_TRUE(reopened);
    auto page = reopened->pageAt(0);
    ASSERT_EQ(page->annotations().size(), 1u);
    auto annotation = page->annotations().front();
    EXPECT_EQ(annotation->type(), QStringLiteral("FreeText"));
    EXPECT_EQ(annotation->font(), (PDFFont{kFont, 15}));
    EXPECT_EQ(annotation->contents(), kLine);
    EXPECT_GT(test::inkPixels(page->render(2.0), test::toPixels(box, 842, 2.0)), 1500);

    // Editing the text and moving the box draws the new text in the new place.
    const QString edited = QStringLiteral("涨潮 17:53");
    const QRectF moved = boxFor(edited, 15, QPointF(300, 200));
    annotation->setContents(edited);
    annotation->setBounds(moved);
    const QImage afterEdit = page->render(2.0);
    test::keepImage(afterEdit, "freetext-edited");
    EXPECT_EQ(test::inkPixels(afterEdit, test::toPixels(box, 842, 2.0)), 0);
    EXPECT_GT(test::inkPixels(afterEdit, test::toPixels(moved, 842, 2.0)), 300);

    const QString path = test::writeTemporary(reopened->dataRepresentation().value_or(QByteArray()), "edited.pdf");
    EXPECT_EQ(test::popplerText(path, 1).trimmed(), edited);
    const QImage poppler = test::popplerRender(path, 1, 144);
    EXPECT_GT(test::inkPixels(poppler, test::toPixels(moved, 842, 2.0)), 300);
}

}  // namespace
}  // namespace quor
