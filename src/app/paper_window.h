// PaperWindow: the one main window: title "Quor", minimum 980 x 655, background 0x1C1C1D,
// the menu bar and the root view. Closing it asks its owner first (shouldClose) and tells it
// when the close goes ahead (willClose), so the application can quit.
// Threading: UI thread.
#pragma once

#include <QMainWindow>

#include <functional>

namespace quor {

class PaperWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit PaperWindow(QWidget* parent = nullptr);

    std::function<bool()> shouldClose;
    std::function<void()> willClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quor
