// DocumentTool: which document dialog is up: the batch export of one format, or the crop
// dialog. A value that is its own identity: two values are equal when they are the same case
// and, for a batch export, carry the same format (the window shows one dialog per value).
// Threading: any thread. Nothing throws.
#pragma once

#include "io/batch_format.h"

#include <QHashFunctions>

namespace quor {

class DocumentTool {
public:
    static DocumentTool batch(BatchFormat format) { return DocumentTool(format); }
    static DocumentTool crop() { return DocumentTool(); }

    bool isCrop() const { return !batch_; }
    // The format of a batch export; nullopt for the crop dialog.
    std::optional<BatchFormat> format() const { return batch_; }

    bool operator==(const DocumentTool&) const = default;

private:
    DocumentTool() = default;
    explicit DocumentTool(BatchFormat format) : batch_(format) {}
    std::optional<BatchFormat> batch_;
};

inline size_t qHash(const DocumentTool& tool, size_t seed = 0)
{
    return ::qHash(tool.format() ? 1 + int(*tool.format()) : 0, seed);
}

}  // namespace quor
