// BatchFormat: the output kinds of a batch export, with their fixed raw values (used in the
// target folder's name) and the labels the batch export sheet shows.
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quor {

enum class BatchFormat {
    split,       // PDF parts of a fixed number of pages
    png,         // one PNG image per page
    jpeg,        // one JPEG image per page
    text,        // one UTF-8 text file
    searchable,  // one PDF with recognised text
    compress,    // one PDF made of JPEG page images
};

// Every format in its fixed order.
inline constexpr std::array<BatchFormat, 6> kAllBatchFormats = {
    BatchFormat::split, BatchFormat::png,        BatchFormat::jpeg,
    BatchFormat::text,  BatchFormat::searchable, BatchFormat::compress,
};

// The raw value: "PDF", "PNG", "JPEG", "TXT", "OCR" or "Compressed".
QString rawValue(BatchFormat format);
// The format with this raw value (exact, case-sensitive match); nullopt for any other text.
std::optional<BatchFormat> batchFormatFromRaw(const QString& raw);
// The label shown in the batch export sheet, through the localisation lookup.
QString label(BatchFormat format);

}  // namespace quor
