// Shared setup of the canvas tests: the built-in sample in a real Workspace (answered by a
// ScriptedDesktop) shown in a DocCanvas of 1000 x 800 on the offscreen platform, and input
// events with the fields the page surface reads (positions, time stamps, deltas, phases).
#pragma once

#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/paper_surface.h"
#include "workspace/workspace.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace quor::testing {

class CanvasTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    PaperSurface& surface() const { return *canvas->surface(); }
    // The centre of the first occurrence of text on the shown page, in page space.
    QPointF textPoint(const QString& text) const;
    QRectF textBounds(const QString& text) const;
    // A page-space point as a position in the surface widget.
    QPointF at(const QPointF& pagePoint) const;

    // Mouse and wheel events sent straight to the surface; t in milliseconds.
    void press(const QPointF& pagePoint, quint64 t);
    void move(const QPointF& pagePoint, quint64 t);
    void release(const QPointF& pagePoint, quint64 t);
    void wheel(QPoint pixelDelta, QPoint angleDelta, quint64 t,
               Qt::ScrollPhase phase = Qt::NoScrollPhase,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void key(Qt::Key key);

    ScriptedDesktop desktop;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DocCanvas> canvas;
};

// How many paint events a widget receives while it is watched.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

}  // namespace quor::testing
