// A page fed askew: the recogniser reads it straightened, and the text layer still lies on the
// words of the page as scanned (turned), not where they would be on a straight page.
#include "ocr_fixture.h"
#include "support/recognised_copy.h"
#include "support/scanned_text.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "engine/text_metrics.h"

#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <cmath>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

namespace quor {
namespace {

// The page image turned by degrees (clockwise as shown) about its centre, white brought in at
// the corners, as a scanner feeding the sheet askew makes it.
QImage fedAskew(const QImage& image, double degrees)
{
    QImage turned(image.size(), QImage::Format_RGB888);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.drawImage(0, 0, image);
    painter.end();
    turned.setDotsPerMeterX(image.dotsPerMeterX());
    turned.setDotsPerMeterY(image.dotsPerMeterY());
    return turned;
}

TEST(AskewScan, ReadsAsTypedWithTheLayerOnTheTurnedWords)
{
    const QSizeF pageSize(595, 420);
    // Long lines far from the page's centre, where turning moves the words most.
    const QStringList lines{
        QStringLiteral("The harbour was still wrapped in mist when the first boats came in."),
        QStringLiteral("清晨的海港还笼罩在薄雾之中，海港灯塔的光一圈一圈地扫过水面。"),
        QStringLiteral("Dock workers began to unload crates of fresh fish at the quay."),
    };
    const double firstBaseline = 380;  // page space, y up; each next line 40 points lower
    const QString font = QString::fromLatin1(kWrittenFontName);
    // A word at each end of every line: the line, the text before the word, the word. The
    // words of a Latin line are runs of their own and follow the line's lean; a line of Chinese
    // is one run from its first character on a baseline of its own, so there only the first
    // word is checked.
    struct Probe {
        int line;
        const char* before;
        const char* word;
    };
    const struct {
        Probe first;
        std::optional<Probe> last;
    } probes[] = {
        {{0, "The ", "harbour"},
         Probe{0, "The harbour was still wrapped in mist when the first ", "boats"}},
        {{1, "", "清晨"}, std::nullopt},
        {{2, "Dock ", "workers"},
         Probe{2, "Dock workers began to unload crates of fresh fish at the ", "quay"}},
    };
    // Turned both ways by as much as a careless feed does, and by a trace the recogniser
    // copes with as it is.
    for (const double degrees : {2.0, -2.0, 1.2, 0.3}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        const QImage straight = test::scannedText(pageSize, lines, firstBaseline, 300);
        ASSERT_FALSE(straight.isNull());
        const auto copy = test::recognisedCopy(test::imageOnlyPdf(fedAskew(straight, degrees)));
        ASSERT_TRUE(copy);
        const auto page = copy->pageAt(0);
        const QString text = page->string();
        QString squeezed = text;
        squeezed.remove(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(lines[1])) << text.toStdString();
        for (const QString& line : {lines[0], lines[2]}) {
            EXPECT_TRUE(squeezed.contains(QString(line).remove(QLatin1Char(' '))))
                << text.toStdString();
        }

        // Turning clockwise as shown is turning clockwise in page space (y up) about the
        // page's centre.
        const double angle = degrees * std::numbers::pi / 180;
        const QPointF centre(pageSize.width() / 2, pageSize.height() / 2);
        const QTransform turn = QTransform()
                                    .translate(centre.x(), centre.y())
                                    .rotateRadians(-angle)
                                    .translate(-centre.x(), -centre.y());
        // Where a word's middle (4 points above its baseline) lands on the turned page, and
        // the box the layer gives the word in displayed space.
        const auto expected = [&](const Probe& probe) {
            const double left = 60 + textAdvance(QString::fromUtf8(probe.before), font, 12);
            const double width = textAdvance(QString::fromUtf8(probe.word), font, 12);
            return turn.map(QPointF(left + width / 2, firstBaseline - 40 * probe.line + 4));
        };
        const auto found = [&](const Probe& probe) -> std::optional<QRectF> {
            const auto hits = copy->findString(QString::fromUtf8(probe.word));
            if (hits.size() != 1) {
                return std::nullopt;
            }
            return page->transformForBox(PDFBox::Crop)
                .mapRect(hits[0].boundsForPage(*page))
                .normalized();
        };
        const auto checkPlace = [&](const Probe& probe, const QRectF& box) {
            const QPointF middle = expected(probe);
            const double width = textAdvance(QString::fromUtf8(probe.word), font, 12);
            // On the word: around its middle, about as wide as it, and not as tall as two lines
            // (40 points apart).
            EXPECT_TRUE(box.contains(middle))
                << probe.word << " " << box.left() << " " << box.top() << " " << box.right()
                << " " << box.bottom() << " / " << middle.x() << " " << middle.y();
            EXPECT_NEAR(box.center().x(), middle.x(), std::max(3.0, 0.15 * width)) << probe.word;
            EXPECT_NEAR(box.width(), width, 0.25 * width) << probe.word;
            EXPECT_LT(box.height(), 32) << probe.word;
        };
        for (const auto& [first, last] : probes) {
            SCOPED_TRACE(first.word);
            const auto firstBox = found(first);
            ASSERT_TRUE(firstBox) << text.toStdString();
            checkPlace(first, *firstBox);
            if (!last) {
                continue;
            }
            const auto lastBox = found(*last);
            ASSERT_TRUE(lastBox) << text.toStdString();
            checkPlace(*last, *lastBox);
            // Along the line the boxes follow its lean.
            EXPECT_NEAR(lastBox->center().y() - firstBox->center().y(),
                        expected(*last).y() - expected(first).y(), 2.5);
        }
    }
}

}  // namespace
}  // namespace quor
