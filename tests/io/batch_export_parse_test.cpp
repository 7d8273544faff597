// Page lists typed by the user, and the batch format table.
#include "io/batch_export.h"
#include "io/batch_format.h"
#include "io/paper_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quor {
namespace {

// Calls BatchExport::parse with typed strings and a page count, expecting either indices or a
// PaperError with exactly this message. The format test walks kAllBatchFormats in step with its
// own table, so order, raw strings and labels are pinned together. No document is opened and
// nothing is written.
const QString kInvalid = QStringLiteral("请输入有效页码，例如 1-3, 5。");

TEST(BatchExportParse, AcceptsListsRangesAndFullWidthCommas)
{
    // Typed numbers count from 1, results from 0, ascending and without duplicates: "9-10, 1-2,
    // 2-3" names page 2 twice and out of order, yet gives 0, 1, 2, 8, 9.
    const struct {
        const char* text;
        std::vector<int> indices;
    } cases[] = {
        {"1-3, 5", {0, 1, 2, 4}},
        {"5，1", {0, 4}},
        {" 2 - 4 ", {1, 2, 3}},
        {"3-3,3", {2}},
        {"10", {9}},
        {"+2,\n7-+8\t", {1, 6, 7}},
        {"9-10, 1-2, 2-3", {0, 1, 2, 8, 9}},
        {"\u30004\u3000", {3}},  // ideographic spaces are trimmed like any white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BatchExport::parse(QString::fromUtf8(c.text), 10), c.indices);
    }
}

TEST(BatchExportParse, RejectsEverythingElseWithTheMessage)
{
    // With 10 pages, "11" and "1-11" pass the upper bound and "4-2" runs backwards. The
    // twenty-digit numbers do not fit in 64 bits, so an overflow must be refused, not wrapped into
    // range.
    const char* cases[] = {
        "0", "4-2", "11", "1-2-3", "a", "", "1,,2", "1,", ",1", "-3", "3-", " ", "1 2",
        "-", "1.5", "２", "1-99999999999999999999", "99999999999999999999", "+", "++1", "1-11",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            BatchExport::parse(QString::fromUtf8(text), 10);
            ADD_FAILURE() << "accepted";
        } catch (const PaperError& error) {
            EXPECT_EQ(error.message(), kInvalid);
        }
    }
}

TEST(BatchExportParse, EmptyDocumentAcceptsNothing)
{
    EXPECT_THROW(BatchExport::parse(QStringLiteral("1"), 0), PaperError);
}

TEST(BatchFormat, RawValuesLabelsAndOrder)
{
    const struct {
        BatchFormat format;
        const char* raw;
        const char* label;
    } table[] = {
        {BatchFormat::split, "PDF", "拆分 PDF"},
        {BatchFormat::png, "PNG", "PNG"},
        {BatchFormat::jpeg, "JPEG", "JPEG"},
        {BatchFormat::text, "TXT", "TXT"},
        {BatchFormat::searchable, "OCR", "扫描件转可搜索 PDF（OCR）"},
        {BatchFormat::compress, "Compressed", "压缩扫描件"},
    };
    // Stops the test on a length mismatch, before the loop could index kAllBatchFormats past its
    // end.
    ASSERT_EQ(std::size(table), kAllBatchFormats.size());
    for (std::size_t k = 0; k < std::size(table); ++k) {
        SCOPED_TRACE(table[k].raw);
        EXPECT_EQ(kAllBatchFormats[k], table[k].format);
        EXPECT_EQ(rawValue(table[k].format), QString::fromUtf8(table[k].raw));
        EXPECT_EQ(label(table[k].format), QString::fromUtf8(table[k].label));
        EXPECT_EQ(batchFormatFromRaw(QString::fromUtf8(table[k].raw)), table[k].format);
    }
    for (const char* unknown : {"pdf", "Png", "", "TEXT", "OCR "}) {
        EXPECT_EQ(batchFormatFromRaw(QString::fromUtf8(unknown)), std::nullopt) << unknown;
    }
}

}  // namespace
}  // namespace quor
