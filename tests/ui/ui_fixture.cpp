/*
 * Builds what the widget tests run on: open() writes a numbered PDF into the test's temporary
 * folder and reads it back as a workspace, and showActive() gives a widget focus.
 */
#include "ui_fixture.h"

#include "engine/pdf_builder.h"
#include "workspace/appearance.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QtTest/QTest>

namespace quor::uitest {

void writePages(const QString& path, int n)
{
    PDFBuilder builder;
    // Counting from 1 puts "第 1 页" on the page at index 0, so tests look for index + 1.
    for (int i = 1; i <= n; ++i) {
        const int index = builder.addPage(QSizeF(612, 792));
        TextLine line;
        line.text = QStringLiteral("第 %1 页").arg(i);
        line.origin = QPointF(60, 700);
        line.size = 14;
        builder.page(index).add(line);
    }
    const std::optional<QByteArray> data = builder.data();
    ASSERT_TRUE(data.has_value());
    QFile file(path);
    // NewOnly fails if the file exists, so each open() within a test needs a new name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
    ASSERT_EQ(file.write(*data), data->size());
}

bool showActive(QWidget& widget)
{
    widget.show();
    widget.activateWindow();
    QApplication::setActiveWindow(&widget);
    return QTest::qWaitForWindowActive(&widget);
}

void WidgetTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
    // Kept for TearDown, because the appearance is shared and a change would reach later tests.
    dark_ = Appearance::shared().dark();
}

void WidgetTest::TearDown()
{
    Appearance::shared().setDark(dark_);
}

std::unique_ptr<Workspace> WidgetTest::open(const QString& name, int pages)
{
    const QString file = path(name);
    writePages(file, pages);
    return std::make_unique<Workspace>(desktop, Workspace::read(file), file);
}

}  // namespace quor::uitest
