// BatchExport: turns a set of pages of a document snapshot into a new folder of files (PDF
// parts, PNG or JPEG page images, a text file, a searchable PDF or a compressed PDF), and
// parses the page lists users type ("1-3, 5").
//
// Ownership: a plain value made for one run. write() builds its own engine document from the
// snapshot bytes and shares nothing with the document in the window.
// Threading: write() runs on the calling thread (a background job); it checks its stop token
// before every page, while text is recognised, and before the final move. Page pictures are
// drawn by a few worker threads, each with its own engine document of the snapshot; files are
// still written, and progress reported, on the calling thread in page order, and no worker
// outlives write(). parse() is pure.
// Errors: PaperError with the user-facing message, FileSystemError for file-system failures,
// CancelledError when the stop token was requested. After any failure nothing exists at the
// target and the hidden staging folder is gone.
// Files: everything is written into ".quor-<UUID>" beside the target, which is moved to the
// target name (never replacing anything) only when every file is complete.
#pragma once

#include "io/batch_format.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace quor {

struct BatchExport {
    BatchFormat format = BatchFormat::split;
    // Zero-based page indices in export order.
    std::vector<int> indices;
    // Pages per part for split; must be at least 1 for every format.
    int groupSize = 1;
    // Resolution of PNG and JPEG images.
    int dpi = 144;
    // Threads that draw and encode page pictures (PNG, JPEG, compressed PDF); 0 picks one per
    // processor core, at most 4. The files are the same whatever the number.
    int workers = 0;

    // Called on the writing thread after each page is done: pages done so far, page total.
    using Progress = std::function<void(int done, int total)>;

    // The zero-based, ascending, duplicate-free indices of a typed page list such as
    // "1-3, 5" (page numbers are one-based; "，" separates like ","). Throws PaperError
    // "请输入有效页码，例如 1-3, 5。" for anything else.
    static std::vector<int> parse(const QString& text, int count);

    // The compressed format's last check: the written file must read back as a document of
    // exactly `pages` pages. Throws PaperError "副本页数校验失败，未写入文件。" otherwise.
    static void verifyCompressed(const QString& path, int pages);

    // Exports the pages of the snapshot (the bytes of a serialised document) into the new
    // folder at `folder`, which must not exist yet.
    void write(const QByteArray& data, const QString& folder, std::stop_token stop = {},
               const Progress& progress = {}) const;
};

}  // namespace quor
