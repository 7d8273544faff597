// Notice: the transient message capsule near the bottom of the window: the Workspace's message
// in onInk on an ink capsule, 18 points of padding left and right and 11 above and below. It
// takes no clicks or hover, so the controls beneath it stay usable. Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace quor
