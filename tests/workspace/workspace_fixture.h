// Shared setup of the workspace tests: generated PDF files with real embedded text, a
// workspace around one of them answered by a ScriptedDesktop, the resources folder pointed at
// the committed sample, a signal counter and a bounded wait on the Qt event loop.
#pragma once

#include "support/event_loop.h"
#include "support/scripted_desktop.h"
#include "support/signal_counter.h"
#include "workspace/workspace.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quor::testing {

// One page to generate: its size and lines of 14-point text, the first 80 points below the
// top at x = 60, 30 points apart.
struct PageSpec {
    QSizeF size{612, 792};
    QStringList lines;
    int rotation = 0;
};

// Baseline of line i on a page of the given height.
double lineBaseline(double pageHeight, int line);

// Writes a PDF of the pages to path; fails the test when it cannot.
void writePdf(const QString& path, const std::vector<PageSpec>& pages);
// n pages of 612 x 792 with the line "第 i 页" (i from 1) and one more line of text.
std::vector<PageSpec> plainPages(int n);


class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the test's temporary folder.
    QString path(const QString& name) const;
    // Writes the pages to name in the temporary folder and answers the path.
    QString makePdf(const QString& name, const std::vector<PageSpec>& pages);
    // A workspace around the file, read as the program reads files (not the sample).
    std::unique_ptr<Workspace> open(const QString& file);

    QTemporaryDir dir;
    ScriptedDesktop desktop;
};

}  // namespace quor::testing
