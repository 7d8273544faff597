/*
 * Paints the two header buttons by hand and fills the two menus with entries that forward to the
 * Workspace. Each button measures its text with the same font and spacing constants when it
 * reports its size and when it paints, so the room a layout reserves matches what is drawn. The
 * menu entries capture a plain pointer to the Workspace and read nothing until they are triggered.
 * The export menu also listens to four Workspace signals, which all lead to one method that reads
 * the state again and adjusts two entries.
 */
#include "ui/header_menus.h"

#include "io/paper_error.h"
#include "ui/icons.h"
#include "ui/menu_style.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {

constexpr qreal kGap = 7;
constexpr qreal kDot = 5;
constexpr qreal kChevron = 10;
constexpr qreal kPillPadding = 14;
// The narrowest the name may get: room for a few characters around the ellipsis.
constexpr qreal kMinimumName = 36;

QFont nameFont()
{
    return Theme::font(14, QFont::Medium);
}

QFont pillFont()
{
    return Theme::font(13, QFont::DemiBold);
}

}  // namespace

// --- File menu button ---------------------------------------------------------------------------

FileMenuButton::FileMenuButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Preferred lets a layout squeeze the button below its size hint, down to minimumSizeHint;
    // Fixed would rule out the shortened name.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setToolTip(localized("打开其他文件或导出副本"));
}

void FileMenuButton::setFilename(const QString& filename)
{
    if (filename_ == filename)
        return;
    filename_ = filename;
    setAccessibleName(filename);
    // The width depends on the name, so the layout must ask for the size again; a repaint alone
    // would draw the new name in the old width.
    updateGeometry();
    update();
}

void FileMenuButton::setDirty(bool dirty)
{
    if (dirty_ == dirty)
        return;
    dirty_ = dirty;
    // The dot takes up width as well, so the layout is told before the repaint.
    updateGeometry();
    update();
}

// Everything to the right of the name. A clean document needs 7 + 10 = 17 points, a dirty one 7 +
// 5 + 7 + 10 = 29.
qreal FileMenuButton::extrasWidth() const
{
    return (dirty_ ? kGap + kDot : 0) + kGap + kChevron;
}

QSize FileMenuButton::sizeHint() const
{
    const qreal name = QFontMetricsF(nameFont()).horizontalAdvance(filename_);
    // Rounded up, because a lost fraction would make shownName shorten a name that should fit:
    // 80.3 + 17 gives 98, which leaves 81 for the name.
    return QSize(qCeil(name + extrasWidth()), kHeight);
}

QSize FileMenuButton::minimumSizeHint() const
{
    const qreal name = QFontMetricsF(nameFont()).horizontalAdvance(filename_);
    // A name narrower than 36 points keeps its own width. For a clean document a 20-point name
    // asks for 37 in all, and a 200-point name for 53.
    return QSize(qCeil(qMin(name, kMinimumName) + extrasWidth()), kHeight);
}

QString FileMenuButton::shownName() const
{
    // A button narrower than its extras would give a negative width, so the room stops at zero.
    const qreal room = qMax<qreal>(0, width() - extrasWidth());
    return QFontMetricsF(nameFont()).elidedText(filename_, Qt::ElideMiddle, room);
}

void FileMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Opacity stays set on the painter, so the text, dot and chevron all dim together while the
    // button is pressed.
    if (isDown())
        p.setOpacity(0.58);
    const QFont font = nameFont();
    const QString name = shownName();
    // Measured on the shortened name, so the dot and chevron follow the visible text instead of
    // the full name's width.
    const qreal nameWidth = QFontMetricsF(font).horizontalAdvance(name);
    p.setFont(font);
    p.setPen(Theme::ink.color());
    p.drawText(QRectF(0, 0, nameWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    qreal x = nameWidth + kGap;
    const QColor subtle = Theme::subtle.color();
    if (dirty_) {
        p.setPen(Qt::NoPen);
        p.setBrush(subtle);
        p.drawEllipse(QRectF(x, (height() - kDot) / 2, kDot, kDot));
        x += kDot + kGap;
    }
    Icons::paint(p, QStringLiteral("chevron.down"), QRectF(x, 0, kChevron, height()), subtle,
                 kChevron);
}

// --- Export menu button -------------------------------------------------------------------------

ExportMenuButton::ExportMenuButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(localized("导出"));
    setAccessibleName(text());
}

QSize ExportMenuButton::sizeHint() const
{
    const qreal label = QFontMetricsF(pillFont()).horizontalAdvance(text());
    // The label plus 2 * 14 + 7 + 10 = 45 points, rounded up. The paint code places the chevron
    // with the same sum.
    return QSize(qCeil(2 * kPillPadding + label + kGap + kChevron), kHeight);
}

void ExportMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.58);
    const QRectF r = rect();
    QPainterPath pill;
    // A radius of half the height makes the ends semicircles, 17 points at the height of 34.
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(pill, Theme::ink.color());
    const QColor onInk = Theme::onInk.color();
    const qreal label = QFontMetricsF(pillFont()).horizontalAdvance(text());
    p.setFont(pillFont());
    p.setPen(onInk);
    p.drawText(QRectF(kPillPadding, 0, label + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
    Icons::paint(p, QStringLiteral("chevron.down"),
                 QRectF(kPillPadding + label + kGap, 0, kChevron, r.height()), onInk, kChevron);
}

// --- Menus --------------------------------------------------------------------------------------

FileMenu::FileMenu(Workspace& s, QWidget* parent) : QMenu(parent)
{
    styleMenu(*this);
    Workspace* ws = &s;
    // Passing the menu as context object ties each connection to its lifetime.
    addAction(localized("打开 PDF…"), this, [ws] { ws->pickFile(false, false); });
    addAction(localized("打开示例文档"), this, [ws] { ws->open(Workspace::sample()); });
    addAction(localized("合并文件或图片转 PDF…"), this, [ws] { ws->pickFile(true, true); });
    addAction(localized("追加 PDF 或图片…"), this, [ws] { ws->pickFile(true, false); });
    addAction(localized("裁剪页面…"), this, [ws] { ws->setDocumentTool(DocumentTool::crop()); });
    addSeparator();
    addAction(localized("导出副本…"), this, [ws] { ws->savePanel(false); });
    addAction(localized("导出本次批注页…"), this, [ws] { ws->reviewAnnotations(); });
}

ExportMenu::ExportMenu(Workspace& s, QWidget* parent) : QMenu(parent), s_(s)
{
    styleMenu(*this);
    Workspace* ws = &s;
    // Returns a handler that holds its own copies of the pointer and the format, since this helper
    // is gone by the time an entry is triggered.
    const auto batch = [ws](BatchFormat format) {
        return [ws, format] { ws->setDocumentTool(DocumentTool::batch(format)); };
    };
    addAction(localized("导出完整副本…"), this, [ws] { ws->savePanel(false); });
    review_ = addAction(localized("导出本次批注页…"), this, [ws] { ws->reviewAnnotations(); });
    extract_ = addAction(localized("提取所选页"), this, [ws] { ws->savePanel(true); });
    addSeparator();
    addAction(localized("拆分 PDF…"), this, batch(BatchFormat::split));
    addAction(localized("导出图片…"), this, batch(BatchFormat::png));
    addAction(localized("提取文字…"), this, batch(BatchFormat::text));
    addAction(localized("扫描件转可搜索 PDF（OCR）"), this, batch(BatchFormat::searchable));
    addAction(localized("压缩扫描件"), this, batch(BatchFormat::compress));

    connect(&s, &Workspace::marksChanged, this, &ExportMenu::refresh);
    connect(&s, &Workspace::modeChanged, this, &ExportMenu::refresh);
    connect(&s, &Workspace::selectedChanged, this, &ExportMenu::refresh);
    connect(&s, &Workspace::sessionChanged, this, &ExportMenu::refresh);
    // Sets the first state, as no signal has arrived yet. It must come after review_ and extract_
    // are assigned, because refresh uses both.
    refresh();
}

void ExportMenu::refresh()
{
    review_->setVisible(s_.session().hasNewMarks());
    // The mode decides whether the entry is there and the selection whether it can be used, so
    // organising with no page selected shows it greyed out.
    extract_->setVisible(s_.mode() == Mode::organize);
    extract_->setEnabled(!s_.selected().empty());
}

}  // namespace quor
