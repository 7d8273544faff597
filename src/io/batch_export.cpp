#include "io/batch_export.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/copy_writer.h"
#include "io/document_io.h"
#include "io/file_manager.h"
#include "io/image_encoding.h"
#include "io/ordered_page_work.h"
#include "io/paper_error.h"
#include "io/png_rows.h"
#include "io/staged_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

namespace quor {

namespace {

// A trimmed piece read as a decimal integer with an optional leading "+"; nullopt for an
// empty piece, any other character, or a value beyond 64 bits.
std::optional<std::int64_t> readNumber(const QString& piece)
{
    const QString text = piece.trimmed();
    qsizetype start = 0;
    if (text.startsWith(QLatin1Char('+'))) {
        start = 1;
    }
    if (start >= text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (qsizetype k = start; k < text.size(); ++k) {
        const char16_t c = text.at(k).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

[[noreturn]] void invalidPageList()
{
    throw PaperError(localized("请输入有效页码，例如 1-3, 5。"));
}

[[noreturn]] void fail(const char* message)
{
    throw PaperError(localized(message));
}

// Pixel limits of one exported page image; they bound the memory a page may take.
constexpr qint64 kMaximumPixels = 48'000'000;
constexpr qint64 kMaximumSide = 32'000;

// The compressed format's image resolution: at most 110 dots per inch and at most 1684 pixels
// on the longer side; JPEG quality of the page images.
constexpr double kCompressLongSide = 1684;
constexpr double kCompressDotsPerInch = 110;
constexpr int kCompressQuality = 62;
// JPEG quality of exported page images.
constexpr int kJpegQuality = 92;

// The size of the page as shown: its crop box, standardised, through the display transform
// (width and height swapped for pages turned by 90 or 270 degrees).
QSizeF displayedSize(const PDFPage& page)
{
    const QRectF crop = page.boundsForBox(PDFBox::Crop).normalized();
    return page.transformForBox(PDFBox::Crop).mapRect(crop).normalized().size();
}

// The pixel size of the page drawn at scale (pixels per point), checked against the limits
// before anything is allocated.
QSize pixelSize(const PDFPage& page, double scale)
{
    const QSizeF size = displayedSize(page);
    // The small subtraction keeps an exact product (595 x 2 = 1190) from rounding up.
    const double w = std::ceil(scale * size.width() - 1e-7);
    const double h = std::ceil(scale * size.height() - 1e-7);
    if (!(w >= 1) || !(h >= 1) || w > kMaximumSide || h > kMaximumSide
        || w * h > double(kMaximumPixels)) {
        fail("页面过大，请降低导出分辨率。");
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

// The page drawn at scale on white, annotations included.
QImage rasterize(const PDFPage& page, double scale)
{
    const QSize size = pixelSize(page, scale);
    // The size is within the limits by now: a page that still gives no image failed to draw.
    const QImage image = page.render(scale, kMaximumPixels);
    if (image.isNull() || image.size() != size) {
        fail("图片导出失败。");
    }
    return image;
}

// The page drawn at scale as a PNG file recording dpi. Drawn straight into the rows the PNG
// compresses, so the picture is not copied on the way.
QByteArray pagePNG(const PDFPage& page, double scale, int dpi)
{
    const QSize size = pixelSize(page, scale);
    PngRows rows(size.width(), size.height());
    if (rows.isNull() || !page.renderInto(rows.image(), scale)) {
        fail("图片导出失败。");
    }
    return rows.encode(dpi);
}

// A hidden folder beside the target that everything is written into first. It is removed
// again on destruction unless it was moved to the target; removal errors are ignored since
// the export's own outcome is what the caller must see.
class StagingFolder {
public:
    explicit StagingFolder(const QString& parent)
        : path_(QDir(parent).filePath(QStringLiteral(".quor-")
                                      + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())),
          staged_(path_)
    {
        FileManager::createFolder(path_);
        created_ = true;
    }
    ~StagingFolder()
    {
        if (!created_) {
            return;
        }
        try {
            if (FileManager::exists(path_)) {
                FileManager::remove(path_);
            }
        } catch (...) {
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    QString file(const QString& name) const { return QDir(path_).filePath(name); }
    // Moves the folder to target; from then on it is the target and is not removed.
    void moveTo(const QString& target)
    {
        FileManager::moveNoReplace(path_, target);
        created_ = false;
    }

private:
    QString path_;
    StagedFiles::Registration staged_;
    bool created_ = false;
};

QString numberedName(const char* prefix, qint64 number, const char* extension)
{
    return QString::asprintf("%s%04lld%s", prefix, static_cast<long long>(number), extension);
}

// The size of a written file; a size the file system does not report counts as 0.
qint64 fileSize(const QString& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(QFile::encodeName(path).toStdString(), error);
    if (error) {
        throw FileSystemError(path + QStringLiteral(": ") + QString::fromLocal8Bit(error.message()),
                              error.value());
    }
    return size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<qint64>(size);
}

// Writes the compressed PDF as it goes: each page is a JPEG image (kept as JPEG data,
// /DCTDecode) drawn to fill a media box of the source page's displayed size, so the file's
// pages have the size and orientation of the pages as shown, without text, links or
// annotations. Only the current page's data is held in memory.
class CompressedWriter {
public:
    explicit CompressedWriter(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            failFile();
        }
        put(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
        // Objects 1 and 2 (catalog and page tree) are written last, once the pages are known.
        offsets_ = {0, 0};
    }

    // The page's picture as JPEG data with its pixel size and the page's displayed size; any
    // thread (it touches nothing of the writer).
    static PageOutput encodePage(const PDFPage& page)
    {
        PageOutput out;
        out.size = displayedSize(page);
        const double scale = std::min(kCompressLongSide / std::max(out.size.width(), out.size.height()),
                                      kCompressDotsPerInch / 72.0);
        {
            const QImage image = rasterize(page, scale);
            out.pixels = image.size();
            out.bytes = ImageEncoding::encodeJPEG(image, kCompressQuality,
                                                  static_cast<int>(std::lround(scale * 72)));
        }
        // The JPEG must decode again, as any reader of the file will have to.
        if (out.bytes.isEmpty() || ImageEncoding::decodeJPEG(out.bytes).size() != out.pixels) {
            fail("图片导出失败。");
        }
        return out;
    }

    // Appends a page made by encodePage.
    void addPage(const PageOutput& page)
    {
        const QByteArray& jpeg = page.bytes;
        const QSize pixels = page.pixels;
        const QSizeF size = page.size;
        const int imageObject = beginObject();
        put(QByteArray("<< /Type /XObject /Subtype /Image /Width ") + QByteArray::number(pixels.width())
            + " /Height " + QByteArray::number(pixels.height())
            + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
            + QByteArray::number(jpeg.size()) + " >>\nstream\n");
        put(jpeg);
        put("\nendstream\nendobj\n");

        const QByteArray content = "q " + number(size.width()) + " 0 0 " + number(size.height())
                                   + " 0 0 cm /Im0 Do Q\n";
        const int contentObject = beginObject();
        put("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream\nendobj\n");

        pages_.push_back(beginObject());
        put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(size.width()) + " "
            + number(size.height()) + "] /Resources << /XObject << /Im0 "
            + QByteArray::number(imageObject) + " 0 R >> >> /Contents "
            + QByteArray::number(contentObject) + " 0 R >>\nendobj\n");
    }

    // Writes the page tree, catalog, cross-reference table and trailer, and closes the file.
    void finish()
    {
        QByteArray kids;
        for (const int page : pages_) {
            kids += QByteArray::number(page) + " 0 R ";
        }
        offsets_[1] = file_.pos();
        put("2 0 obj\n<< /Type /Pages /Kids [ " + kids + "] /Count "
            + QByteArray::number(qsizetype(pages_.size())) + " >>\nendobj\n");
        offsets_[0] = file_.pos();
        put("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        const qint64 xref = file_.pos();
        QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(offsets_.size() + 1))
                           + "\n0000000000 65535 f \n";
        for (const qint64 offset : offsets_) {
            table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        put(table);
        put("trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size() + 1))
            + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
        if (!file_.flush()) {
            failFile();
        }
        file_.close();
    }

private:
    static QByteArray number(double value)
    {
        QByteArray text = QByteArray::number(value, 'f', 4);
        while (text.endsWith('0')) {
            text.chop(1);
        }
        if (text.endsWith('.')) {
            text.chop(1);
        }
        return text;
    }

    int beginObject()
    {
        offsets_.push_back(file_.pos());
        const int object = static_cast<int>(offsets_.size());
        put(QByteArray::number(object) + " 0 obj\n");
        return object;
    }

    void put(const QByteArray& bytes)
    {
        if (file_.write(bytes) != bytes.size()) {
            failFile();
        }
    }

    [[noreturn]] void failFile()
    {
        throw FileSystemError(file_.fileName() + QStringLiteral(": ") + file_.errorString(), errno);
    }

    QFile file_;
    std::vector<qint64> offsets_;  // byte offset of object k + 1
    std::vector<int> pages_;
};

}  // namespace

std::vector<int> BatchExport::parse(const QString& text, int count)
{
    QString normalised = text;
    normalised.replace(QChar(0xFF0C), QLatin1Char(','));
    std::set<int> pages;
    for (const QString& item : normalised.split(QLatin1Char(','))) {
        const QStringList pieces = item.split(QLatin1Char('-'));
        if (pieces.size() > 2) {
            invalidPageList();
        }
        const auto lo = readNumber(pieces.first());
        const auto hi = readNumber(pieces.last());
        if (!lo || !hi || *lo < 1 || *hi < *lo || *hi > count) {
            invalidPageList();
        }
        for (std::int64_t page = *lo; page <= *hi; ++page) {
            pages.insert(static_cast<int>(page - 1));
        }
    }
    return {pages.begin(), pages.end()};
}

void BatchExport::verifyCompressed(const QString& path, int pages)
{
    // Read from the bytes rather than opened as a document for the window: a file that does
    // not read back at all fails the same check instead of reporting itself unreadable.
    std::shared_ptr<PDFDocument> check;
    try {
        check = PDFDocument::fromData(FileManager::readFile(path));
    } catch (const FileSystemError&) {
    }
    if (!check || check->pageCount() != pages) {
        fail("副本页数校验失败，未写入文件。");
    }
}

void BatchExport::write(const QByteArray& data, const QString& folder, std::stop_token stop,
                        const Progress& progress) const
{
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (FileManager::exists(target)) {
        fail("目标文件夹已存在，请换一个名称。");
    }
    const std::shared_ptr<PDFDocument> document = PDFDocument::fromData(data);
    if (!document || indices.empty() || groupSize < 1) {
        fail("无法导出选中的页面。");
    }
    const int pageCount = document->pageCount();
    for (const int index : indices) {
        if (index < 0 || index >= pageCount) {
            fail("无法导出选中的页面。");
        }
    }

    StagingFolder staging(QFileInfo(target).path());
    const int total = static_cast<int>(indices.size());
    const char* imageExtension = format == BatchFormat::png ? ".png" : ".jpg";
    std::shared_ptr<PDFDocument> part = PDFDocument::create();
    qint64 partNumber = 1;
    std::vector<QString> texts;
    std::unique_ptr<CompressedWriter> compressed;
    if (format == BatchFormat::compress) {
        compressed = std::make_unique<CompressedWriter>(staging.file(QStringLiteral("Compressed.pdf")));
    }

    const auto next = [&](int j) {
        if (progress) {
            progress(j + 1, total);
        }
    };
    if (format == BatchFormat::png || format == BatchFormat::jpeg || format == BatchFormat::compress) {
        // Pictures are drawn and encoded by a few workers at once and written here in order.
        const auto produce = [&](PDFDocument& source, int j) {
            const std::shared_ptr<PDFPage> page = source.pageAt(indices[static_cast<std::size_t>(j)]);
            if (!page) {
                fail("无法读取要提取的页面。");
            }
            if (format == BatchFormat::compress) {
                return CompressedWriter::encodePage(*page);
            }
            PageOutput out;
            out.bytes = format == BatchFormat::png
                            ? pagePNG(*page, dpi / 72.0, dpi)
                            : ImageEncoding::encodeJPEG(rasterize(*page, dpi / 72.0), kJpegQuality, dpi);
            if (out.bytes.isEmpty()) {
                fail("图片导出失败。");
            }
            return out;
        };
        const auto consume = [&](int j, PageOutput out) {
            if (format == BatchFormat::compress) {
                compressed->addPage(out);
            } else {
                const int index = indices[static_cast<std::size_t>(j)];
                FileManager::writeNewFile(staging.file(numberedName("Page-", qint64(index) + 1, imageExtension)),
                                          out.bytes);
            }
            next(j);
        };
        OrderedPageWork::run(data, *document, total, workers > 0 ? workers : OrderedPageWork::workerCount(total),
                             stop, produce, consume);
    } else {
        for (int j = 0; j < total; ++j) {
            if (stop.stop_requested()) {
                throw CancelledError();
            }
            const int index = indices[static_cast<std::size_t>(j)];
            const std::shared_ptr<PDFPage> page = document->pageAt(index);
            if (!page) {
                fail("无法读取要提取的页面。");
            }
            if (format == BatchFormat::searchable) {
                continue;  // the pages are recognised together below, which reports progress
            }
            if (format == BatchFormat::split) {
                const std::shared_ptr<PDFPage> copy = page->copy();
                if (!copy || !part->insertPage(copy, part->pageCount())) {
                    fail("无法导出选中的页面。");
                }
                if (part->pageCount() >= groupSize || j == total - 1) {
                    DocumentIO::writeCopy(*part, {}, staging.file(numberedName("Part-", partNumber, ".pdf")),
                                          std::nullopt, false);
                    part = PDFDocument::create();
                    ++partNumber;
                }
            } else {
                texts.push_back(page->string());
            }
            next(j);
        }
    }

    switch (format) {
    case BatchFormat::searchable: {
        const std::set<int> keep(indices.begin(), indices.end());
        bool removed = false;
        for (int k = pageCount - 1; k >= 0; --k) {
            if (!keep.contains(k)) {
                document->removePageAt(k);
                removed = true;
            }
        }
        if (removed) {
            document->removeOutline();
        }
        DocumentIO::writeCopy(*document, {}, staging.file(QStringLiteral("Searchable.pdf")),
                              std::nullopt, true, stop, progress);
        break;
    }
    case BatchFormat::compress: {
        const QString path = staging.file(QStringLiteral("Compressed.pdf"));
        compressed->finish();
        compressed.reset();
        verifyCompressed(path, total);
        if (total == pageCount && fileSize(path) >= data.size()) {
            fail("压缩后文件没有变小，已保留原件，不生成副本。");
        }
        break;
    }
    case BatchFormat::text: {
        bool anyText = false;
        for (const QString& text : texts) {
            anyText = anyText || !text.trimmed().isEmpty();
        }
        if (!anyText) {
            fail("这些页面没有可提取的文字层。");
        }
        QString joined;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (k > 0) {
                joined += QStringLiteral("\n\n\f\n\n");
            }
            joined += texts[k];
        }
        FileManager::writeNewFile(staging.file(QStringLiteral("Text.txt")), joined.toUtf8());
        break;
    }
    case BatchFormat::split:
    case BatchFormat::png:
    case BatchFormat::jpeg:
        break;
    }

    if (stop.stop_requested()) {
        throw CancelledError();
    }
    staging.moveTo(target);
}

}  // namespace quor
