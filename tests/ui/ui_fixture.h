// Shared setup of the window's widget tests: a workspace around a generated PDF of plain pages
// (real text, real engine), answered by a ScriptedDesktop, with the resources folder pointed at
// the committed one; the appearance restored after each test; a top-level host that is shown
// and active so that keyboard focus behaves as in the window.
#pragma once

#include "support/event_loop.h"
#include "support/scripted_desktop.h"
#include "workspace/workspace.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;

namespace quor::uitest {

// Writes a PDF of n pages (612 x 792, one line of text each) to path.
void writePages(const QString& path, int n);
// Shows the widget as an active top-level window and waits until it is.
bool showActive(QWidget& widget);
using testing::spin;
using testing::waitUntil;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    // A workspace around a new file of n pages with the given name.
    std::unique_ptr<Workspace> open(const QString& name, int pages);

    QTemporaryDir dir;
    ScriptedDesktop desktop;

private:
    bool dark_ = true;
};

}  // namespace quor::uitest
