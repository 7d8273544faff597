// ThumbnailStore on real pages: one render per page, width and version; re-render after an
// edit; separate widths; the cost limit; images that show the page.
#include "canvas/thumbnail_store.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/document_page.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quor {
namespace {

// A document of A4 pages, each with a dark bar across its top third and a line of text.
std::shared_ptr<PDFDocument> barDocument(int pages)
{
    PDFBuilder builder;
    for (int i = 0; i < pages; ++i) {
        const int index = builder.addPage(QSizeF(595, 842));
        PathShape bar;
        bar.path.addRect(QRectF(60, 560, 475, 220));
        bar.fill = QColor(0x19, 0x2F, 0x3C);
        builder.page(index).add(bar);
        TextLine line;
        line.text = QStringLiteral("第 %1 页").arg(i + 1);
        line.origin = QPointF(60, 500);
        line.size = 40;
        builder.page(index).add(line);
    }
    return builder.document();
}

std::vector<std::unique_ptr<DocumentPage>> wrap(PDFDocument& doc)
{
    std::vector<std::unique_ptr<DocumentPage>> pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages.push_back(std::make_unique<DocumentPage>(doc.pageAt(i)));
    return pages;
}

// Fraction of pixels in rect (given in fractions of the image) darker than mid grey.
double darkShare(const QImage& image, const QRectF& rect)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int x0 = int(rect.left() * rgb.width()), x1 = int(rect.right() * rgb.width());
    const int y0 = int(rect.top() * rgb.height()), y1 = int(rect.bottom() * rgb.height());
    int dark = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            dark += qGray(rgb.pixel(x, y)) < 128;
    return all ? double(dark) / all : 0;
}

TEST(ThumbnailStore, RendersOncePerPageWidthAndVersion)
{
    auto doc = barDocument(2);
    ASSERT_TRUE(doc);
    auto pages = wrap(*doc);
    ThumbnailStore store;
    EXPECT_EQ(store.count(), 0);

    const QImage first = store.image(*pages[0], 125);
    ASSERT_FALSE(first.isNull());
    // Fitted into 250 x 337.5 pixels with the page's proportions (595 x 842).
    EXPECT_LE(first.width(), 250);
    EXPECT_LE(first.height(), 338);
    EXPECT_NEAR(double(first.width()) / first.height(), 595.0 / 842.0, 0.01);
    EXPECT_GE(std::max(first.width(), first.height()), 249);
    // The bar is drawn dark, the margin stays white.
    EXPECT_GT(darkShare(first, QRectF(0.2, 0.1, 0.6, 0.15)), 0.95);
    EXPECT_LT(darkShare(first, QRectF(0.0, 0.9, 1.0, 0.1)), 0.01);

    EXPECT_EQ(store.image(*pages[0], 125).cacheKey(), first.cacheKey());
    const QImage other = store.image(*pages[1], 125);
    EXPECT_NE(other.cacheKey(), first.cacheKey());

    // An edit gives page 1 a new version: it is drawn again; page 2 keeps its image.
    pages[0]->invalidate();
    const QImage again = store.image(*pages[0], 125);
    EXPECT_NE(again.cacheKey(), first.cacheKey());
    EXPECT_EQ(store.image(*pages[0], 125).cacheKey(), again.cacheKey());
    EXPECT_EQ(store.image(*pages[1], 125).cacheKey(), other.cacheKey());
    EXPECT_EQ(store.count(), 2);

    // Another width is another entry.
    const QImage wide = store.image(*pages[0], 260);
    EXPECT_EQ(store.count(), 3);
    EXPECT_GE(std::max(wide.width(), wide.height()), 519);
    EXPECT_EQ(store.image(*pages[0], 125).cacheKey(), again.cacheKey());
    EXPECT_EQ(store.image(*pages[0], 260).cacheKey(), wide.cacheKey());

    // A fresh store starts empty and renders anew, even for the same pages.
    ThumbnailStore fresh;
    EXPECT_EQ(fresh.count(), 0);
    EXPECT_NE(fresh.image(*pages[0], 125).cacheKey(), again.cacheKey());
}

TEST(ThumbnailStore, KeysAndCostLimit)
{
    const QUuid id(QStringLiteral("{6f1c2a4e-9b0d-4c3e-8a7f-0123456789ab}"));
    EXPECT_EQ(ThumbnailStore::key(id, 125), QStringLiteral("6F1C2A4E-9B0D-4C3E-8A7F-0123456789AB-125"));
    EXPECT_EQ(ThumbnailStore::cost(260), 1'622'400);
    EXPECT_EQ(ThumbnailStore::costLimit, 50'331'648);

    // 31 thumbnails of width 260 fit the limit; a 32nd evicts one.
    auto doc = barDocument(32);
    ASSERT_TRUE(doc);
    auto pages = wrap(*doc);
    ThumbnailStore store;
    for (int i = 0; i < 31; ++i)
        store.image(*pages[size_t(i)], 260);
    EXPECT_EQ(store.count(), 31);
    store.image(*pages[31], 260);
    EXPECT_EQ(store.count(), 31);

    // A thumbnail dearer than the whole limit is still returned, just not kept.
    const QImage huge = store.image(*pages[0], 1450);
    EXPECT_FALSE(huge.isNull());
    EXPECT_EQ(store.count(), 31);
    EXPECT_TRUE(store.image(*pages[0], 0).isNull());
}

}  // namespace
}  // namespace quor
