#include "app/paper_window.h"

#include "app/window_size.h"
#include "signing/color_hex.h"

#include <QCloseEvent>

namespace quor {

PaperWindow::PaperWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quor"));
    setMinimumSize(kMinimumWindowSize);
    QPalette background = palette();
    background.setColor(QPalette::Window, colorFromHex(0x1C1C1D));
    setPalette(background);
    setAutoFillBackground(true);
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
