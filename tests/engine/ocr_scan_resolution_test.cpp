// Recognition of scans at their own resolution: large type on a coarse scan, and small type on
// a scan coarser than the recogniser likes, come out as the text printed (no glyph of a line
// lost, no line split in two or read as Latin), and Chinese in the layer is found as typed,
// without spaces between the characters.
#include "ocr_fixture.h"
#include "support/recognised_copy.h"
#include "support/scanned_text.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace quor {
namespace {

struct ScanCase {
    int dpi;
    double size;  // points
};

TEST(RecognitionAtScanResolution, TypeOfEverySizeReadsAsPrinted)
{
    const QStringList lines{
        QStringLiteral("清晨的海港灯塔照亮归来的渔船。"),
        QStringLiteral("Large type on a coarse scan."),
        QStringLiteral("图书馆保存着旧地图和航海日志。"),
    };
    // 24-point type scanned at 150 dpi has glyphs some 50 pixels high, twice that when drawn
    // at a fixed 300 dpi; 12-point type at 100 dpi is too small to read as it is.
    const ScanCase cases[] = {{150, 24}, {200, 28}, {300, 20}, {100, 12}};
    for (const ScanCase& scan : cases) {
        SCOPED_TRACE(testing::Message() << scan.size << " pt at " << scan.dpi << " dpi");
        const double gap = std::max(40.0, 2 * scan.size);
        const QImage image = test::scannedText(QSizeF(595, 60 + 3 * gap), lines, 20 + 3 * gap,
                                               scan.dpi, scan.size);
        ASSERT_FALSE(image.isNull());
        const auto copy = test::recognisedCopy(test::imageOnlyPdf(image));
        ASSERT_TRUE(copy);
        // Chinese comes out exactly, without spaces. In English, where a narrow font puts a
        // word space, and whether a large c or o is a capital, is the recogniser's call, so
        // there spaces and case do not count.
        const QString text = copy->pageAt(0)->string();
        QString squeezed = text;
        squeezed.remove(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(lines[0])) << text.toStdString();
        const QString english = QString(lines[1]).remove(QLatin1Char(' '));
        EXPECT_TRUE(squeezed.contains(english, Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(lines[2])) << text.toStdString();
        EXPECT_EQ(copy->findString(QStringLiteral("海港灯塔")).size(), 1u) << text.toStdString();
    }
}

}  // namespace
}  // namespace quor
