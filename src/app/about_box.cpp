/*
 * Shows a modal dialog built on the stack and returns only after it has closed, because exec()
 * runs its own event loop. The labels, the layout and the button row are children of the dialog
 * and are destroyed with it. The logo is drawn anew from an SVG in the resource folder on each
 * call.
 */
#include "app/about_box.h"

#include "ui/theme.h"
#include "workspace/workspace_resources.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace quor {

namespace {

QPixmap logo(int size, qreal ratio)
{
    QSvgRenderer renderer(WorkspaceResources::directory() + QStringLiteral("/Quor.svg"));
    // The pixmap is allocated in device pixels, so size 72 at ratio 2 gives 144 x 144. The ratio
    // is set only after painting: the renderer fills the full pixel area, and the label then lays
    // the picture out as 72 x 72.
    QPixmap picture(QSize(size, size) * ratio);
    picture.fill(Qt::transparent);
    // Without a readable SVG the picture stays transparent but keeps its size, so the dialog's
    // layout does not change.
    if (renderer.isValid()) {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace

void showAboutBox(QWidget* parent)
{
    QDialog box(parent);
    box.setWindowTitle(QCoreApplication::translate("Quor", "关于 Quor"));
    auto* layout = new QVBoxLayout(&box);
    layout->setContentsMargins(36, 28, 36, 20);
    layout->setSpacing(10);

    auto* image = new QLabel(&box);
    image->setPixmap(logo(72, box.devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);

    auto* name = new QLabel(QStringLiteral("Quor"), &box);
    name->setFont(Theme::font(20, QFont::DemiBold));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto* version = new QLabel(QCoreApplication::translate("Quor", "版本 ") +
                                   QCoreApplication::applicationVersion(),
                               &box);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* what = new QLabel(
        QCoreApplication::translate("Quor", "阅读、批注、整理、填写与签署 PDF，导出经过校验的副本。"), &box);
    what->setAlignment(Qt::AlignCenter);
    what->setWordWrap(true);
    layout->addWidget(what);

    auto* buttons = new QDialogButtonBox(&box);
    buttons->addButton(QCoreApplication::translate("Quor", "好"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

}  // namespace quor
