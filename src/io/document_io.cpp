// Reading PDF files and importing image files as one-page documents.
#include "io/document_io.h"

#include "engine/pdf_page.h"
#include "io/file_manager.h"
#include "io/image_decoding.h"
#include "io/image_encoding.h"
#include "io/paper_error.h"

#include <QFileInfo>
#include <QPainter>

namespace quor::DocumentIO {

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

PaperError unreadable(const QString& path)
{
    return PaperError(QStringLiteral("无法读取「") + fileName(path)
                      + QStringLiteral("」。请检查文件格式和访问权限。"));
}

PaperError unreadableImage(const QString& path)
{
    return PaperError(QStringLiteral("无法读取图片「") + fileName(path) + QStringLiteral("」。"));
}

// The file name's extension, lower-cased: the text after its last dot. A name that only
// starts with a dot (a hidden file such as ".png") has none.
QString lowerExtension(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

bool isImagePath(const QString& path)
{
    const QString extension = lowerExtension(path);
    for (const char* image : kImageExtensions) {
        if (extension == QLatin1String(image))
            return true;
    }
    return false;
}

// Quality of the JPEG that a HEIC picture is stored as: that picture was compressed with loss
// already, and a lossless copy of its pixels would be many times the file's size.
constexpr int kHeifJpegQuality = 92;

// A page showing the image file's picture upright, or nullptr when it cannot be read.
// A JPEG file keeps its coded picture as it is (its metadata, such as where a photograph was
// taken, stays out), so the page shows exactly the photograph and costs about the file's size;
// other images are decoded and stored again (HEIC as a high-quality JPEG, the rest without
// loss).
std::shared_ptr<PDFPage> imagePage(const QByteArray& data)
{
    if (const std::optional<EmbeddableJpeg> jpeg = embeddableJpeg(data)) {
        const QSizeF size = PDFPage::imagePageSize(jpeg->uprightSize, jpeg->dotsPerMeterX,
                                                   jpeg->dotsPerMeterY);
        if (auto page = PDFPage::fromJpeg(jpeg->stream, size, jpeg->orientation))
            return page;
    }
    const QImage image = decodeImage(data);
    if (image.isNull())
        return nullptr;
    if (isHeifImage(data)) {
        // Transparent parts show white, as on paper.
        QImage flat(image.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        const QByteArray jpeg = ImageEncoding::encodeJPEG(flat, kHeifJpegQuality, 72);
        const QSizeF size = PDFPage::imagePageSize(image.size(), image.dotsPerMeterX(),
                                                   image.dotsPerMeterY());
        if (auto page = PDFPage::fromJpeg(jpeg, size))
            return page;
    }
    return PDFPage::fromImage(image);
}

}  // namespace

std::shared_ptr<PDFDocument> read(const QString& path)
{
    QByteArray data;
    try {
        data = FileManager::readFile(path);
    } catch (const FileSystemError&) {
        throw unreadable(path);
    }
    std::shared_ptr<PDFDocument> document = PDFDocument::fromData(data);
    if (!document)
        throw unreadable(path);
    if (document->isEncrypted())
        throw PaperError(QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。"));
    if (document->pageCount() <= 0 || !document->pageAt(0))
        throw PaperError(QStringLiteral("这份 PDF 没有可显示的页面。"));
    return document;
}

std::shared_ptr<PDFDocument> importFile(const QString& path)
{
    if (!isImagePath(path))
        return read(path);

    QByteArray data;
    try {
        data = FileManager::readFile(path);
    } catch (const FileSystemError&) {
        throw unreadableImage(path);
    }
    std::shared_ptr<PDFPage> page = imagePage(data);
    if (!page)
        throw unreadableImage(path);
    std::shared_ptr<PDFDocument> document = PDFDocument::create();
    if (!document || !document->insertPage(page, 0))
        throw unreadableImage(path);
    return document;
}

}  // namespace quor::DocumentIO
