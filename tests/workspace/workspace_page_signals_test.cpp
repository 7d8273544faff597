// How the workspace tells views that pages look different, that a copy was exported, and what
// a newly installed session announces; the save panel asks for PDF files.
#include "workspace_fixture.h"

#include <QFileInfo>

namespace quor::testing {
namespace {

using PageSignalsTest = WorkspaceTest;

TEST_F(PageSignalsTest, ShownPageChangesAreAnnouncedOnceForEachCause)
{
    auto ws = open(makePdf("三页.pdf", plainPages(3)));
    SignalCounter shown(ws.get(), &Workspace::currentPageChanged);
    std::vector<QUuid> looked;
    QObject::connect(ws.get(), &Workspace::pageLooksChanged, [&](QUuid id) { looked.push_back(id); });
    const QUuid first = ws->session().pages()[0]->id();
    const QUuid third = ws->session().pages()[2]->id();

    ws->go(1);
    EXPECT_EQ(shown.take(), 1);
    ws->go(1);  // already there
    EXPECT_EQ(shown.take(), 0);

    // Cropping another page changes how that page looks, not the shown one.
    ws->session().crop({2}, QRectF(0.1, 0.1, 0.8, 0.8));
    EXPECT_EQ(shown.take(), 0);
    ASSERT_EQ(looked.size(), 1u);
    EXPECT_EQ(looked.back(), third);

    // Rotating the shown page changes it; undo changes it back.
    ws->session().rotate({1});
    EXPECT_EQ(shown.take(), 1);
    ws->undo();
    EXPECT_EQ(shown.take(), 1);

    // Deleting the shown page shows another page.
    ws->switchMode(Mode::organize);
    ws->select(0);
    shown.take();
    ws->deletePages();
    EXPECT_EQ(shown.take(), 1);
    EXPECT_NE(ws->session().pages()[size_t(ws->pageIndex())]->id(), first);
}

TEST_F(PageSignalsTest, InstallingASessionAnnouncesEverythingDerived)
{
    auto ws = open(makePdf("一.pdf", plainPages(1)));
    struct Counted {
        const char* name;
        void (Workspace::*signal)();
    } announced[] = {
        {"session", &Workspace::sessionChanged},   {"pages", &Workspace::pagesChanged},
        {"marks", &Workspace::marksChanged},       {"revision", &Workspace::revisionChanged},
        {"exported", &Workspace::exportedRevisionChanged},
        {"dirty", &Workspace::dirtyChanged},       {"canUndo", &Workspace::canUndoChanged},
        {"canRedo", &Workspace::canRedoChanged},   {"shown", &Workspace::currentPageChanged},
    };
    std::vector<std::unique_ptr<SignalCounter>> counters;
    for (const Counted& c : announced)
        counters.push_back(std::make_unique<SignalCounter>(ws.get(), c.signal));

    ws->open(makePdf("二.pdf", plainPages(2)));
    for (size_t i = 0; i < counters.size(); ++i)
        EXPECT_GE(counters[i]->count(), 1) << announced[i].name;
}

TEST_F(PageSignalsTest, ExportingACleanDocumentAnnouncesTheExportedRevision)
{
    auto ws = open(makePdf("干净.pdf", plainPages(1)));
    SignalCounter exported(ws.get(), &Workspace::exportedRevisionChanged);
    SignalCounter dirty(ws.get(), &Workspace::dirtyChanged);
    desktop.savePanelAnswers.push_back(path("干净 - 副本.pdf"));
    ASSERT_TRUE(ws->savePanel(false));
    EXPECT_EQ(exported.count(), 1);
    EXPECT_EQ(dirty.count(), 0);  // it was clean before and after
    EXPECT_EQ(ws->exportedRevision(), ws->revision());

    // The panel offers PDF files only and names the copy with the PDF suffix.
    ASSERT_EQ(desktop.savePanels.size(), 1u);
    EXPECT_EQ(desktop.savePanels[0].allowedExtensions, QStringList{"pdf"});
    EXPECT_EQ(desktop.savePanels[0].defaultSuffix, "pdf");
    EXPECT_EQ(QFileInfo(desktop.savePanels[0].suggestedName).suffix(), "pdf");
}

}  // namespace
}  // namespace quor::testing
