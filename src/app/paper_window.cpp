#include "app/paper_window.h"

#include "app/window_size.h"
#include "signing/color_hex.h"

#include <QCloseEvent>
#include <QPainter>

namespace quor {

PaperWindow::PaperWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quor"));
    setMinimumSize(kMinimumWindowSize);
    // paintEvent fills every pixel it is asked for; the toolkit's own background fill of the
    // window beforehand would be a second pass over the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaperWindow::paintEvent(QPaintEvent*)
{
    // Painted rather than set in the palette, so the menu bar keeps following the appearance.
    QPainter(this).fillRect(rect(), colorFromHex(0x1C1C1D));
}

void PaperWindow::closeEvent(QCloseEvent* event)
{
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (willClose)
        willClose();
}

}  // namespace quor
