/*
 * Ties each batch format to its raw value and label in one table, searched by format for the texts
 * and by raw value for the way back.
 */
#include "io/batch_format.h"

#include "io/paper_error.h"

namespace quor {

namespace {

struct FormatInfo {
    BatchFormat format;
    const char* raw;
    const char* label;
};

// Each format needs its own row with a distinct raw value: a missing row would make info() answer
// with split's texts, and of two equal raw values only the first could be read back.
constexpr FormatInfo kInfo[] = {
    {BatchFormat::split, "PDF", "拆分 PDF"},
    {BatchFormat::png, "PNG", "PNG"},
    {BatchFormat::jpeg, "JPEG", "JPEG"},
    {BatchFormat::text, "TXT", "TXT"},
    {BatchFormat::searchable, "OCR", "扫描件转可搜索 PDF（OCR）"},
    {BatchFormat::compress, "Compressed", "压缩扫描件"},
};

const FormatInfo& info(BatchFormat format)
{
    for (const auto& entry : kInfo) {
        if (entry.format == format) {
            return entry;
        }
    }
    return kInfo[0];  // unreachable for valid enumerators
}

}  // namespace

QString rawValue(BatchFormat format)
{
    // Latin-1 suffices because the raw values are plain ASCII, unlike the labels.
    return QString::fromLatin1(info(format).raw);
}

std::optional<BatchFormat> batchFormatFromRaw(const QString& raw)
{
    for (const auto& entry : kInfo) {
        if (raw == QLatin1String(entry.raw)) {
            return entry.format;
        }
    }
    return std::nullopt;
}

QString label(BatchFormat format)
{
    return localized(info(format).label);
}

}  // namespace quor
