// Indicators of work in progress. Spinner: a small turning arc (16 points) in Theme::subtle,
// animated only while it is visible. ProgressTrack: a thin bar (4 points high) with the done
// fraction in Theme::pageSelection on a Theme::edge track.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QTimer>
#include <QWidget>

namespace quor {

class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

class ProgressTrack : public QWidget {
    Q_OBJECT

public:
    explicit ProgressTrack(QWidget* parent = nullptr);
    // The done fraction, 0 to 1.
    qreal fraction() const { return fraction_; }
    void setFraction(qreal fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal fraction_ = 0;
};

}  // namespace quor
