// PDFPage: one page of a PDFDocument, or a detached page (a blank page, an image page, or a
// copy for another document) that belongs to no document until it is inserted into one.
//
// Coordinates: page space is the PDF's own (origin bottom left, y up, the crop box as given);
// every rectangle and point here is in page space unless a call says otherwise. The displayed
// space is the page as shown: rotated, origin at the displayed bottom left, y up, spanning
// 0..W x 0..H where (W, H) is displayedSize().
// Identity: the same PDFPage object stands for the same page for its whole life.
// Threading: the thread of its document. Errors: nothing throws.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFDocument;
class PDFAnnotation;
class PDFSelection;
struct PageHandle;  // engine internals

enum class PDFBox { Media, Crop };

class PDFPage : public std::enable_shared_from_this<PDFPage> {
public:
    // A blank page (A4 portrait, 595 x 842 points) that belongs to no document yet.
    static std::shared_ptr<PDFPage> blank();
    // A page showing the image, sized at 72 dpi from its pixel size (the image's own
    // resolution when it records one); nullptr when the image is null.
    static std::shared_ptr<PDFPage> fromImage(const QImage& image);
    // A page of pageSize points filled by the picture held in JPEG bytes, which are embedded as
    // they are (not decoded and encoded again). orientation turns the picture as stored upright
    // the way QImageReader does: mirror and flip first, then a quarter turn clockwise. nullptr
    // when the bytes are no 8-bit gray or RGB JPEG or pageSize is empty.
    static std::shared_ptr<PDFPage> fromJpeg(const QByteArray& jpeg, const QSizeF& pageSize,
                                             QImageIOHandler::Transformations orientation = {});
    // The size in points fromImage gives a page for an upright picture of pixels at the
    // resolution recorded in dots per meter: 72 dpi when none is recorded (0, or Qt's default).
    static QSizeF imagePageSize(const QSize& pixels, int dotsPerMeterX, int dotsPerMeterY);

    ~PDFPage();
    PDFPage(const PDFPage&) = delete;
    PDFPage& operator=(const PDFPage&) = delete;

    // An independent copy of this page (content, boxes, rotation, annotations) for use in
    // another document; nullptr on failure. The copy belongs to no document yet.
    std::shared_ptr<PDFPage> copy() const;
    // The document the page is in, or nullptr when detached or removed.
    std::shared_ptr<PDFDocument> document() const;

    // Annotations of every kind, in the order of the page's annotation list.
    std::vector<std::shared_ptr<PDFAnnotation>> annotations();
    // Adds the annotation at the end of the list. An annotation removed earlier is added back
    // as the same object and is written out again. False when it is on another page.
    bool addAnnotation(const std::shared_ptr<PDFAnnotation>& annotation);
    void removeAnnotation(const std::shared_ptr<PDFAnnotation>& annotation);

    // Box bounds in page space, as stored (the crop box defaults to the media box).
    QRectF boundsForBox(PDFBox box) const;
    void setBoundsForBox(const QRectF& bounds, PDFBox box);
    // Page space to displayed space for the box (rotation, crop origin, y up).
    QTransform transformForBox(PDFBox box) const;

    // Rotation in degrees, always one of 0, 90, 180, 270. setRotation normalises any multiple
    // of 90 into that range, so adding an angle and later subtracting it restores the value.
    int rotation() const;
    void setRotation(int degrees);

    // The displayed crop box drawn at scale (pixels per point), annotations included, on
    // opaque white. RGB888. A null image when the size exceeds maxPixels or drawing fails.
    QImage render(double scale, qint64 maxPixels = 48'000'000) const;
    // The same drawing into target, which must be an RGB888 image of exactly the size render
    // gives at scale; its bytes per line may be any, and bytes past a row's pixels are left as
    // they are. Lets a caller draw into memory laid out for its encoder. False, with target's
    // pixels unspecified, when the size differs or drawing fails.
    bool renderInto(QImage& target, double scale) const;
    // Loads what drawing the page needs (the fonts and other resources its content and
    // annotations use) into the engine's cache, without drawing: a render that follows on the
    // same document then only draws. Lets a thread get the page ready before the scale it
    // will be drawn at is known. False when the page cannot be read.
    bool prepare() const;
    // A thumbnail fitting size, keeping the aspect ratio of the displayed crop box; in
    // QImage::Format_RGB32, the format screens are painted from.
    QImage thumbnail(const QSizeF& size) const;

    // The page's text: characters in reading order, a line feed after each line. Offsets into
    // it (UTF-16 units) are what selectionForRange takes.
    QString string() const;

    // Text selections; an empty (null) optional when nothing is there.
    std::optional<PDFSelection> selectionForRange(int start, int length) const;
    std::optional<PDFSelection> selectionForRect(const QRectF& rect) const;
    std::optional<PDFSelection> selectionForWordAtPoint(const QPointF& point) const;
    std::optional<PDFSelection> selectionForLineAtPoint(const QPointF& point) const;
    std::optional<PDFSelection> selectionFromPoint(const QPointF& from, const QPointF& to) const;

    // Engine internals; not for use above the engine.
    PageHandle& handle() const { return *handle_; }

private:
    PDFPage();
    friend class PDFDocument;
    friend struct PageFactory;
    std::unique_ptr<PageHandle> handle_;
};

}  // namespace quor
