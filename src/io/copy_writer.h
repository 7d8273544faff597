// Writing verified copies of a document. A copy is serialised in memory, read back by the
// engine and compared page by page with its source pages before it is written; it is written
// to a hidden temporary file beside the target and moved into place with a move that never
// replaces, so the target name never holds a half-written file and no existing file is touched.
// Threading: the document's thread (the UI thread, or a batch job on its own document); the
// check reads the copy back on a thread of its own, into a document of its own, meanwhile.
// Errors: PaperError for refusals and failed checks, FileSystemError when writing or moving
// fails, CancelledError when a recognition was stopped. After any failure nothing exists at the target that was not there before, and the
// temporary file is gone.
#pragma once

#include "engine/pdf_document.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

namespace quor {

// The location a path stands for, standardised with symbolic links resolved. For a path that
// does not exist (any more), its folder is resolved and the name appended, so a deleted file
// keeps the location it had.
QString canonicalLocation(const QString& path);

namespace DocumentIO {

// Writes a copy of the document (or of the selected zero-based page indices, in ascending
// order, without outline) to target. originals: protected locations (canonicalLocation form)
// that are never written. recognizeText: add a recognised text layer and require that the copy
// holds some text; while text is recognised, `stop` is asked (a requested stop ends the copy
// with CancelledError, nothing written) and `progress` hears of every page done. The document
// itself is serialised but not changed.
void writeCopy(PDFDocument& document, const QSet<QString>& originals, const QString& target,
               const std::optional<std::set<int>>& selection, bool recognizeText,
               std::stop_token stop = {},
               const std::function<void(int done, int total)>& progress = {});

// The last step of writeCopy: checks the bytes of a copy against the document's pages and,
// when they match, writes them to target. The bytes must read back as a document of exactly
// expected.size() pages (else PaperError "副本页数校验失败，未写入文件。"), and copy page j
// must show page expected[j] of the document with the same rotation, a crop box within
// matchesCrop's tolerance and at least as many annotations (else PaperError "第 N 页的方向、
// 裁剪或批注校验失败，未写入文件。", N the one-based source page). recognizeText: the copy
// must also hold some text. Refused bytes never reach target (the hidden file beside it that
// they were written to while they were checked is removed); target must not exist yet.
void writeVerified(PDFDocument& document, const QByteArray& bytes,
                   const std::vector<int>& expected, const QString& target,
                   bool recognizeText = false);

}  // namespace DocumentIO

}  // namespace quor
