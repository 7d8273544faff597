/*
 * Lays out and paints a thumbnail cell in a grid or sidebar form. The image, or the page's shape
 * while there is none, is fitted to the space; pictureRect adds the padding, and imageRect and
 * numberRect are measured from the same cell, so layout and painting agree. DocumentThumbnail
 * joins this to the workspace: it reads the page's shape, takes a picture from the loader or
 * straight from the workspace, and builds the PageThumbnail whose paint does the drawing.
 */
#include "ui/page_thumbnail.h"

#include "model/page_geometry.h"
#include "ui/banded_fill.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/thumbnail_loader.h"
#include "workspace/workspace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quor {

namespace {

constexpr qreal kSidebarSpacing = 6;
constexpr qreal kGridSpacing = 12;
constexpr qreal kGridRowSpacing = 8;
constexpr qreal kRingRadius = 7;
constexpr qreal kRingWidth = 2;
constexpr qreal kBadgeSize = 22;
constexpr qreal kBadgeShift = 7;

// The check of the selection badge, drawn on the pageSelection disc.
constexpr ThemeColor kBadgeCheck = Theme::pair(0x111111, 0xFFFFFF);

// Keeps the proportions and may enlarge as well as shrink. A 200 by 300 shape in 100 by 100 takes
// the smaller factor, 1/3, and becomes about 67 by 100. Empty input gives a zero size and so
// avoids dividing by zero.
QSizeF fitted(const QSizeF& shape, const QSizeF& limit)
{
    if (shape.isEmpty() || limit.isEmpty())
        return QSizeF(0, 0);
    const qreal scale = std::min(limit.width() / shape.width(), limit.height() / shape.height());
    return QSizeF(shape.width() * scale, shape.height() * scale);
}

QFont sidebarNumberFont(bool selected)
{
    return Theme::font(12, selected ? QFont::DemiBold : QFont::Normal);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

}  // namespace

PageThumbnail::PageThumbnail(QImage image, int pageNumber, bool selected, Layout layout,
                             QSizeF shape)
    : image_(std::move(image)),
      pageNumber_(pageNumber),
      selected_(selected),
      layout_(std::move(layout)),
      shape_(shape)
{
}

// Only the proportions matter to fitted, so pixels of the image and points of the page can stand
// in for one another.
QSizeF PageThumbnail::shown() const
{
    return image_.isNull() ? shape_ : QSizeF(image_.size());
}

QSizeF PageThumbnail::imageSize() const
{
    if (layout_.isGrid()) {
        const QSizeF room(layout_.size.width() - 2 * padding, layout_.size.height() - 2 * padding);
        return fitted(shown(), room);
    }
    return fitted(shown(), sidebarImageLimit);
}

qreal PageThumbnail::sidebarHeight(const QSizeF& shape)
{
    // Measures the number in the unselected weight, so a row keeps one height whether or not it is
    // selected.
    const QSizeF image = fitted(shape, sidebarImageLimit);
    return std::ceil(image.height() + 2 * padding + kSidebarSpacing +
                     lineHeight(sidebarNumberFont(false)));
}

qreal PageThumbnail::sidebarHeight() const
{
    return sidebarHeight(shown());
}

QSizeF PageThumbnail::gridSize() const
{
    return QSizeF(layout_.size.width(),
                  layout_.size.height() + kGridSpacing + lineHeight(Theme::font(13)));
}

QRectF PageThumbnail::pictureRect(const QRectF& cell) const
{
    if (layout_.isGrid()) {
        const QSizeF picture = imageSize() + QSizeF(2 * padding, 2 * padding);
        // The frame is centred across the cell and the picture within the frame: a 160 wide frame
        // in a 200 wide cell starts 20 in. Wide and tall pages thus share one frame.
        const QRectF frame(cell.left() + (cell.width() - layout_.size.width()) / 2, cell.top(),
                           layout_.size.width(), layout_.size.height());
        return QRectF(frame.center().x() - picture.width() / 2,
                      frame.center().y() - picture.height() / 2, picture.width(), picture.height());
    }
    const QSizeF picture = imageSize() + QSizeF(2 * padding, 2 * padding);
    return QRectF(cell.center().x() - picture.width() / 2, cell.top(), picture.width(),
                  picture.height());
}

QRectF PageThumbnail::imageRect(const QRectF& cell) const
{
    return pictureRect(cell).adjusted(padding, padding, -padding, -padding);
}

QRectF PageThumbnail::numberRect(const QRectF& cell) const
{
    if (layout_.isGrid()) {
        // Placed under the frame, not the picture, so numbers line up along a grid row whatever
        // the page shapes; in the sidebar the number follows the picture.
        return QRectF(cell.left(), cell.top() + layout_.size.height() + kGridSpacing, cell.width(),
                      lineHeight(Theme::font(13)));
    }
    return QRectF(cell.left(), pictureRect(cell).bottom() + kSidebarSpacing, cell.width(),
                  lineHeight(sidebarNumberFont(selected_)));
}

void PageThumbnail::paint(QPainter& painter, const QRectF& cell) const
{
    // Keeps the hints, pen, brush and font set below from reaching the next thing painted with
    // this painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPicture(painter, pictureRect(cell));
    paintNumber(painter, numberRect(cell));
    painter.restore();
}

void PageThumbnail::paintPicture(QPainter& painter, const QRectF& picture) const
{
    const QRectF image = picture.adjusted(padding, padding, -padding, -padding);
    if (!image.isEmpty()) {
        if (image_.isNull())
            painter.fillRect(image, Theme::floating.color());
        else
            drawImage(painter, image);
        // The page edge, one point inside the picture.
        frameInside(painter, image, QColor(0, 0, 0, qRound(255 * (layout_.isGrid() ? 0.1 : 0.13))), 1);
    }

    const bool ringed = selected_ || (layout_.isGrid() && layout_.targeted);
    if (ringed) {
        // A stroke lies half on each side of its path. Moving the path in by 1 keeps the 2 wide
        // ring inside the picture, and the radius of 6 gives the outer edge its 7.
        const qreal inset = kRingWidth / 2;
        QPainterPath ring;
        ring.addRoundedRect(picture.adjusted(inset, inset, -inset, -inset), kRingRadius - inset,
                            kRingRadius - inset);
        painter.setPen(QPen(Theme::pageSelection.color(), kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }

    if (layout_.isGrid() && selected_) {
        // The badge hangs over the corner: it reaches 7 past the right edge and 7 above the top,
        // with 15 of its 22 inside each way.
        const QRectF badge(picture.right() - kBadgeSize + kBadgeShift, picture.top() - kBadgeShift,
                           kBadgeSize, kBadgeSize);
        // The disc and the check: the icon is a disc with the check cut out, so the check's
        // colour is laid underneath it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBadgeCheck.color());
        painter.drawEllipse(badge.adjusted(3, 3, -3, -3));
        Icons::paint(painter, QStringLiteral("checkmark.circle.fill"), badge,
                     Theme::pageSelection.color(), kBadgeSize);
    }
}

void PageThumbnail::drawImage(QPainter& painter, const QRectF& target) const
{
    // An image made for the size it is shown at (within the engine's rounding) is drawn at its
    // own pixel size from a whole device pixel, which the raster engine copies without
    // resampling; any other size is scaled smoothly.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSizeF pixels = target.size() * ratio;
    // A 100 by 140 target at ratio 2 needs 200 by 280 pixels; an image of 201 by 281 still counts
    // as made for it, one of 204 by 284 does not.
    const bool madeForIt = std::abs(pixels.width() - image_.width()) <= 1.5 &&
                           std::abs(pixels.height() - image_.height()) <= 1.5;
    // The snapping below knows only an offset, so a scaled or rotated painter takes the smooth
    // path even for a matching image.
    if (!madeForIt || painter.transform().type() > QTransform::TxTranslate) {
        painter.drawImage(target, image_);
        return;
    }
    const QPointF offset(painter.transform().dx(), painter.transform().dy());
    // Snaps in device pixels, then goes back to painter coordinates: left 5 with offset 10.3 at
    // ratio 2 is 30.6, rounds to 31, and returns as 15.5 - 10.3 = 5.2.
    const QPointF device = (target.topLeft() + offset) * ratio;
    const QPointF snapped = QPointF(std::round(device.x()), std::round(device.y())) / ratio - offset;
    painter.drawImage(QRectF(snapped, QSizeF(image_.size()) / ratio), image_);
}

void PageThumbnail::paintNumber(QPainter& painter, const QRectF& line) const
{
    const QString number = QString::number(pageNumber_);
    if (!layout_.isGrid()) {
        painter.setFont(sidebarNumberFont(selected_));
        painter.setPen(selected_ ? Theme::pageSelection.color() : Theme::subtle.color());
        painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, number);
        return;
    }

    const QFont numberFont = Theme::font(13, QFont::DemiBold);
    const QFont titleFont = Theme::font(13);
    const qreal numberWidth = QFontMetricsF(numberFont).horizontalAdvance(number);
    QString title;
    qreal titleWidth = 0;
    if (layout_.title && !layout_.title->isEmpty()) {
        const QFontMetricsF metrics(titleFont);
        const qreal room = std::max<qreal>(0, line.width() - numberWidth - kGridRowSpacing);
        title = metrics.elidedText(*layout_.title, Qt::ElideRight, room);
        titleWidth = metrics.horizontalAdvance(title);
    }
    // Number and title are centred as one block: 16 for the number, 8 between and 60 for the title
    // make 84, so in a 160 wide line the block starts 38 in.
    const qreal total = numberWidth + (title.isEmpty() ? 0 : kGridRowSpacing + titleWidth);
    const qreal left = line.left() + (line.width() - total) / 2;
    painter.setFont(numberFont);
    painter.setPen(selected_ ? Theme::pageSelection.color() : Theme::ink.color());
    painter.drawText(QRectF(left, line.top(), numberWidth + 1, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, number);
    if (!title.isEmpty()) {
        painter.setFont(titleFont);
        painter.setPen(Theme::subtle.color());
        painter.drawText(QRectF(left + numberWidth + kGridRowSpacing, line.top(), titleWidth + 1,
                                line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
}

// --- DocumentThumbnail -------------------------------------------------------------------------

int DocumentThumbnail::width(const PageThumbnail::Layout& layout)
{
    return layout.isGrid() ? 260 : 125;
}

DocumentThumbnail::DocumentThumbnail(Workspace& s, int index, bool selected,
                                     PageThumbnail::Layout layout, ThumbnailLoader* loader)
    : s_(s), index_(index), selected_(selected), layout_(std::move(layout)), loader_(loader)
{
}

QSizeF DocumentThumbnail::shape() const
{
    // An index outside the document gives an empty shape, which becomes a zero image size, so no
    // placeholder is filled in.
    if (index_ < 0 || index_ >= s_.count())
        return QSizeF();
    return displayedSize(*s_.session().pages()[size_t(index_)]->pdf());
}

PageThumbnail DocumentThumbnail::cell() const
{
    const QSizeF pageShape = shape();
    QImage image;
    if (!loader_) {
        image = s_.thumb(index_, width(layout_));
    } else {
        const ThumbnailLoader::Picture picture = loader_->picture(index_);
        // A stale image stands in while the new one renders, unless the page changed shape
        // (rotated or cropped); then the placeholder shows the new shape.
        const auto ratio = [](const QSizeF& size) { return size.width() / size.height(); };
        // A 600 by 800 page has ratio 0.75, so a stale 150 by 200 image passes; after rotation the
        // page has 1.33 and the image is refused. The emptiness test comes first because the ratio
        // divides by the height.
        if (picture.current ||
            (!picture.image.isNull() && !pageShape.isEmpty() &&
             std::abs(ratio(QSizeF(picture.image.size())) - ratio(pageShape)) < 0.02))
            image = picture.image;
    }
    return PageThumbnail(image, index_ + 1, selected_, layout_, pageShape);
}

}  // namespace quor
