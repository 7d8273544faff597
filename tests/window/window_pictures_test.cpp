// Pictures of the whole window on the test's X display, made by driving it with clicks as a
// person would: annotate mode with the marks list and one chosen mark outlined on the page,
// and sign mode with a signature on the pad and a signature and a date placed on the page,
// each under the dark and the light appearance. They are written to the folder named by
// QUOR_PICTURES_DIR (tools/window-pictures points it at docs/screenshots), else to
// window-pictures in the build folder. The test checks what makes a picture worth keeping:
// the window filled the picture, the two appearances differ, and the chosen mark is outlined.
#include "live_app.h"

#include "ui/action.h"
#include "ui/annotation_row.h"
#include "ui/fill_sign_panel.h"
#include "ui/header.h"
#include "ui/inspector.h"
#include "ui/signature_pad.h"
#include "ui/tool_rail.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace quor {
namespace {

QString picturesFolder()
{
    const QString named = qEnvironmentVariable("QUOR_PICTURES_DIR");
    QDir dir(named.isEmpty() ? QStringLiteral(QUOR_BINARY_DIR "/window-pictures") : named);
    dir.mkpath(".");
    return dir.absolutePath();
}

// The mean lightness (0..255) of the picture, sampled every fourth pixel.
double meanLightness(const QImage& image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++n)
            sum += QColor(image.pixel(x, y)).lightness();
    return n ? sum / n : 0;
}

QImage keep(LiveApp& live, const QString& name)
{
    live.settle(700);  // page images, the tab capsule and the list have settled
    const QImage shot = live.grabWindow();
    EXPECT_EQ(shot.size(), live.window().size()) << name.toStdString();
    EXPECT_TRUE(shot.save(picturesFolder() + "/" + name + ".png")) << name.toStdString();
    return shot;
}

QAbstractButton* railButton(WorkspaceView& view, Tool tool)
{
    return view.toolRail()->toolButtons().value(ToolRail::tools(false).indexOf(tool));
}

// Clicks the row of the second mark of the list (an example highlight of the sample).
void chooseMark(LiveApp& live)
{
    Inspector* inspector = live.view().inspector();
    ASSERT_TRUE(live.waitFor([&] { return inspector->isVisible() && inspector->rows().size() > 1; }));
    live.click(inspector->rows()[1]);
    ASSERT_TRUE(live.workspace().activeMark());
}

// Prepares sign mode: a signature on the pad, placed once, and today's date placed under it;
// the signature tool is chosen again so the panel shows the pad with its width.
void fillIn(LiveApp& live)
{
    Workspace& s = live.workspace();
    live.clickTab(Mode::sign);
    live.click(railButton(live.view(), Tool::sign));
    SignaturePad* pad = live.view().inspector()->fillTools()->pad();
    ASSERT_TRUE(live.waitFor([&] { return pad->isVisible(); }));
    const int w = pad->width();
    live.drag(pad, LiveApp::handwriting(w));
    live.drag(pad, {{w / 4, 96}, {w / 2, 93}, {w * 3 / 4, 90}});
    live.clickPage(QPointF(80, 110));
    live.click(railButton(live.view(), Tool::date));
    live.clickPage(QPointF(80, 60));
    live.click(railButton(live.view(), Tool::sign));
    ASSERT_EQ(std::count_if(s.marks().begin(), s.marks().end(),
                            [](const Mark& m) { return m.isEntry(); }),
              2);
    ASSERT_TRUE(s.session().hasNewMarks());
    ASSERT_FALSE(s.message().has_value()) << s.message().value_or(QString()).toStdString();
}

TEST(WindowPictures, AnnotateAndSignInBothAppearances)
{
    LiveApp live;
    Workspace& s = live.workspace();
    ASSERT_TRUE(s.dark());

    live.clickTab(Mode::annotate);
    chooseMark(live);
    const QImage annotateDark = keep(live, "window-annotate-dark");

    fillIn(live);
    const QImage signDark = keep(live, "window-sign-dark");

    live.click(live.view().header()->appearanceToggle());
    ASSERT_FALSE(s.dark());
    const QImage signLight = keep(live, "window-sign-light");

    live.clickTab(Mode::annotate);
    chooseMark(live);
    const QImage annotateLight = keep(live, "window-annotate-light");

    EXPECT_GT(meanLightness(annotateLight), meanLightness(annotateDark) + 40);
    EXPECT_GT(meanLightness(signLight), meanLightness(signDark) + 40);

    // The appearance is the process's: the tests after this one start dark again.
    live.click(live.view().header()->appearanceToggle());
    EXPECT_TRUE(s.dark());
}

}  // namespace
}  // namespace quor
