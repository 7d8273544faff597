// Copy writing: protect, serialise, extract, verify, write beside the target, move into place.
#include "io/copy_writer.h"

#include "engine/annotation_count.h"
#include "engine/pdf_annotation.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "io/crop_match.h"
#include "io/file_manager.h"
#include "io/paper_error.h"
#include "io/staged_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

namespace quor {

QString canonicalLocation(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return QDir(folder).filePath(info.fileName());
}

namespace DocumentIO {

namespace {

const char* const kNoData = "未能生成 PDF 数据，修改仍在窗口中。";

bool hasData(const std::optional<QByteArray>& bytes)
{
    return bytes && !bytes->isEmpty();
}

// The selected pages alone, without outline, from a separate document made from bytes.
QByteArray extractPages(const QByteArray& bytes, int pageCount, const std::set<int>& selection)
{
    std::shared_ptr<PDFDocument> extract = PDFDocument::fromData(bytes);
    if (!extract)
        throw PaperError(QStringLiteral("无法读取要提取的页面。"));
    for (int index = pageCount - 1; index >= 0; --index) {
        if (!selection.contains(index))
            extract->removePageAt(index);
    }
    extract->removeOutline();
    std::optional<QByteArray> data = extract->dataRepresentation();
    if (!hasData(data))
        throw PaperError(QStringLiteral("无法导出选中的页面。"));
    return *data;
}

// What the check compares of one page: read from the document or from the copy.
struct PageFacts {
    int rotation = 0;
    QRectF crop;
    int annotations = 0;
    std::vector<PDFFormField> fields;
};

PageFacts factsOf(const PDFPage& page, int index)
{
    return {page.rotation(), page.boundsForBox(PDFBox::Crop), annotationCount(page), formWidgets(page, index)};
}

// The facts of the document's pages at indices, in order; none for a page it cannot load.
std::vector<std::optional<PageFacts>> factsOfPages(PDFDocument& document, const std::vector<int>& indices)
{
    std::vector<std::optional<PageFacts>> facts;
    const std::vector<std::shared_ptr<PDFPage>> pages = document.pagesAt(indices);
    for (size_t k = 0; k < pages.size(); ++k)
        facts.push_back(pages[k] ? std::optional<PageFacts>(factsOf(*pages[k], indices[k])) : std::nullopt);
    return facts;
}

// The copy read back from its bytes: whether it has the expected number of pages, whether it
// holds some text (asked only when recognising), and the facts of the pages read.
struct CopyFacts {
    bool pageCountMatches = false;
    bool hasText = false;
    std::vector<std::optional<PageFacts>> pages;
};

// Reads the copy's pages [from, to) in a document of its own, made from the bytes.
CopyFacts readCopy(const QByteArray& bytes, size_t expectedPages, bool recognizeText, size_t from, size_t to)
{
    CopyFacts facts;
    std::shared_ptr<PDFDocument> check = PDFDocument::fromData(bytes);
    if (!check || check->pageCount() != static_cast<int>(expectedPages))
        return facts;
    facts.pageCountMatches = true;
    if (recognizeText && check->string().trimmed().isEmpty())
        return facts;
    facts.hasText = true;
    std::vector<int> indices;
    for (size_t j = from; j < to; ++j)
        indices.push_back(static_cast<int>(j));
    facts.pages = factsOfPages(*check, indices);
    return facts;
}

// Every form field of the source page is on the copied page with the same value.
void verifyFields(const PageFacts& source, const PageFacts& copy)
{
    for (const PDFFormField& field : source.fields) {
        const bool found = std::any_of(copy.fields.begin(), copy.fields.end(), [&](const PDFFormField& c) {
            return c.name == field.name && c.value == field.value && c.values == field.values;
        });
        if (!found)
            throw PaperError(QStringLiteral("表单域“%1”的值校验失败，未写入文件。").arg(field.name));
    }
}

// The copy is read back on a thread of its own (a document of its own, made, read and dropped
// there) while this thread reads the same facts of the source pages. Reading a copied page
// costs about three times what reading a source page does (its objects are parsed anew), so
// with enough pages this thread then reads the last third of the copy in a second document of
// its own, and both end at about the same time. The comparison then goes page by page in
// order, so the first difference is reported as a check of one page after the other would
// find it.
void verify(PDFDocument& document, const QByteArray& bytes, const std::vector<int>& expected,
            bool recognizeText)
{
    constexpr size_t kPagesToShare = 6;
    const size_t count = expected.size();
    const size_t split = count >= kPagesToShare && !recognizeText ? count - count / 3 : count;
    std::future<CopyFacts> reading = std::async(std::launch::async, readCopy, std::cref(bytes), count,
                                                recognizeText, size_t(0), split);
    const std::vector<std::optional<PageFacts>> sources = factsOfPages(document, expected);
    std::optional<CopyFacts> rest;
    if (split < count)
        rest = readCopy(bytes, count, false, split, count);
    CopyFacts copy = reading.get();
    if (rest) {
        copy.pageCountMatches = copy.pageCountMatches && rest->pageCountMatches;
        copy.pages.insert(copy.pages.end(), rest->pages.begin(), rest->pages.end());
    }
    if (!copy.pageCountMatches)
        throw PaperError(QStringLiteral("副本页数校验失败，未写入文件。"));
    if (!copy.hasText)
        throw PaperError(QStringLiteral("没有识别出文字，请尝试更清晰的扫描件。"));
    for (size_t j = 0; j < expected.size(); ++j) {
        const std::optional<PageFacts>& source = sources[j];
        const std::optional<PageFacts>& page = copy.pages[j];
        const bool same = source && page && source->rotation == page->rotation
            && page->annotations >= source->annotations && matchesCrop(source->crop, page->crop);
        if (!same)
            throw PaperError(QStringLiteral("第 %1 页的方向、裁剪或批注校验失败，未写入文件。")
                                 .arg(static_cast<qlonglong>(expected[j]) + 1));
        verifyFields(*source, *page);
    }
}

// The bytes written to a fresh hidden file in the target's folder, on a thread of their own
// (writing them is mostly waiting for the disk to confirm them), then moved to the target once
// they are known to be good. A staging that is not moved, or whose move fails, removes its file.
class Staging {
public:
    Staging(const QString& target, const QByteArray& bytes)
        : temporary_(QDir(QFileInfo(target).absolutePath())
                         .filePath(QStringLiteral(".paper-") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
          registration_(temporary_)
    {
        auto write = [this, bytes] { FileManager::writeNewFile(temporary_, bytes); };
        try {
            writing_ = std::async(std::launch::async, write);
        } catch (const std::system_error&) {
            writing_ = std::async(std::launch::deferred, write);  // no thread to be had: written at the move
        }
    }
    ~Staging()
    {
        // A deferred writing that was not needed is not done.
        if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            writing_.wait();
        try {
            if (FileManager::exists(temporary_))
                FileManager::remove(temporary_);
        } catch (const FileSystemError&) {
            // Nothing more can be done about it; the outcome of the write is what counts.
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // Waits for the writing (its failure is thrown) and moves the file to target.
    void moveTo(const QString& target)
    {
        writing_.get();
        FileManager::moveNoReplace(temporary_, target);
    }

private:
    QString temporary_;
    StagedFiles::Registration registration_;
    std::future<void> writing_;
};

}  // namespace

void writeCopy(PDFDocument& document, const QSet<QString>& originals, const QString& target,
               const std::optional<std::set<int>>& selection, bool recognizeText,
               std::stop_token stop, const std::function<void(int done, int total)>& progress)
{
    if (originals.contains(canonicalLocation(target)) || FileManager::exists(target))
        throw PaperError(QStringLiteral("请换一个新文件名。为保护原件，Quor 不会覆盖已有文件。"));

    const int pageCount = document.pageCount();
    std::vector<int> expected;
    if (selection) {
        expected.assign(selection->begin(), selection->end());  // std::set: ascending
    } else {
        for (int index = 0; index < pageCount; ++index)
            expected.push_back(index);
    }
    // No pages would make a file that cannot be opened again (it has no page to show).
    if (expected.empty())
        throw PaperError(QString::fromUtf8(kNoData));
    for (int index : expected) {
        if (index < 0 || index >= pageCount)
            throw PaperError(QString::fromUtf8(kNoData));
    }

    SaveOptions options;
    options.textFromOCR = recognizeText;
    options.stop = stop;
    options.progress = progress;
    std::optional<QByteArray> serialised = document.dataRepresentation(options);
    if (recognizeText && stop.stop_requested())
        throw CancelledError();
    if (!hasData(serialised))
        throw PaperError(QString::fromUtf8(kNoData));
    QByteArray bytes = *serialised;
    if (selection)
        bytes = extractPages(bytes, pageCount, *selection);

    writeVerified(document, bytes, expected, target, recognizeText);
}

void writeVerified(PDFDocument& document, const QByteArray& bytes, const std::vector<int>& expected,
                   const QString& target, bool recognizeText)
{
    // The bytes are written beside the target while they are checked; refused, the file is removed.
    Staging staging(target, bytes);
    verify(document, bytes, expected, recognizeText);
    staging.moveTo(target);
}

}  // namespace DocumentIO

}  // namespace quor
