/*
 * Turns a symbol name into a tinted pixmap: the name becomes a resource path, the SVG found there
 * is rendered into an image, and the drawn pixels are recoloured. Finished pixmaps stay in a cache
 * shared by all callers, and paint draws through the same cache. The functions that read resources
 * register them first. The cache and the set of reported names are static and have no lock.
 */
#include "ui/icons.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QSvgRenderer>
#include <QtDebug>

#include <set>

// Stays outside the namespace, because the macro declares a function that must be found at global
// scope.
static void initIconResources()
{
    Q_INIT_RESOURCE(quor_icons);
}

namespace quor::Icons {

namespace {

QString resourcePath(const QString& symbol)
{
    return QStringLiteral(":/icons/") + symbol + QStringLiteral(".svg");
}

void ensureResources()
{
    // The initialiser of a local static runs once, so later calls cost next to nothing.
    static const bool done = [] {
        initIconResources();
        return true;
    }();
    (void)done;
}

}  // namespace

bool has(const QString& symbol)
{
    ensureResources();
    return QFile::exists(resourcePath(symbol));
}

QStringList symbols()
{
    ensureResources();
    QStringList names;
    QDirIterator it(QStringLiteral(":/icons"));
    while (it.hasNext()) {
        QString name = QFileInfo(it.next()).fileName();
        name.chop(4);  // ".svg"
        names << name;
    }
    names.sort();
    return names;
}

QPixmap pixmap(const QString& symbol, const QColor& color, qreal size, qreal devicePixelRatio)
{
    ensureResources();
    static QHash<QString, QPixmap> cache;
    // The colour is written with its alpha, so tints that differ only in opacity get separate
    // entries.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(symbol, color.name(QColor::HexArgb))
                            .arg(size)
                            .arg(devicePixelRatio);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QSvgRenderer renderer(resourcePath(symbol));
    if (!renderer.isValid()) {
        static std::set<QString> reported;
        if (reported.insert(symbol).second)
            qWarning("Quor: no icon for the symbol \"%s\"", qPrintable(symbol));
        // The failure is not cached, so each call tries again; only the warning is limited to one
        // per symbol.
        return {};
    }
    // Size 15 at ratio 1.5 gives 23 pixels. At least one pixel keeps the image valid for tiny
    // sizes.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
        // SourceIn keeps the coverage already drawn and replaces its colour, so soft edges survive
        // the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    // A simple limit: the whole cache is dropped, not just its oldest entries.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(key, result);
    return result;
}

void paint(QPainter& painter, const QString& symbol, const QRectF& box, const QColor& color,
           qreal size)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap picture = pixmap(symbol, color, size, ratio);
    if (picture.isNull())
        return;
    // The target is in points and the source in pixels. Size 10 in a box 32 high leaves 11 above
    // and below.
    const QRectF target(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

}  // namespace quor::Icons
