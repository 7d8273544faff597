// The page surface's snapshot: what the builder takes from the workspace, and when two
// snapshots are equal.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "signing/ink_palette.h"
#include "workspace/presentation_builder.h"

#include <cmath>
#include <functional>

namespace quor::testing {
namespace {

using PresentationTest = WorkspaceTest;

// Each input of the snapshot is given a value of its own before the single build, so an input the
// builder ignores or mixes up with another shows in the expectation that names it. The second half
// keeps the same workspace and changes only the page, then the mode.
TEST_F(PresentationTest, SnapshotOfTheShownPage)
{
    std::vector<PageSpec> pages = plainPages(3);
    // Page 1 holds the search word twice and page 2 once: three hits in the document, two of them
    // on the shown page.
    pages[1].lines.append("寄居蟹和寄居蟹");
    pages[2].lines.append("一只寄居蟹");
    auto ws = open(makePdf("快照.pdf", pages));
    ws->go(1);
    ws->switchMode(Mode::annotate);
    ws->setPaletteIndex(2);
    ws->box(QRectF(100, 100, 60, 40));
    // Kept here because the search and the page turn below may change the active mark; the test
    // puts this one back after each.
    const auto square = ws->activeMark();
    ASSERT_TRUE(square);
    ws->setTool(Tool::underline);
    ws->setPan({0.25, 0.75});
    const auto selection = ws->current()->selectionForRange(0, 2);
    ws->setQuickSelection(selection);

    // The search comes before the final pan, selection and active mark. Those three are set again
    // afterwards, so the snapshot does not depend on what searching and selecting a hit did to
    // them.
    ws->beginSearch();
    ws->updateQuery("寄居蟹");
    // The search finishes while the event loop runs, so the hits can be counted only once
    // searching() is false.
    ASSERT_TRUE(waitUntil([&] { return !ws->find().searching(); }));
    ASSERT_EQ(ws->find().hits().size(), 3u);
    // The index counts hits through the whole document from zero: 0 and 1 lie on page 1, and 2
    // lies on page 2.
    ws->find().select(1);  // the second hit on page 1 is current
    ws->setPan({0.25, 0.75});
    ws->setQuickSelection(selection);
    ws->setActiveMark(square);

    const PaperPresentation p = makePresentation(*ws, 1.5, QSizeF(200, 400));
    EXPECT_EQ(p.page, ws->session().pages()[1]->pdf());
    EXPECT_EQ(p.index, 1);
    EXPECT_EQ(p.version, ws->session().pages()[1]->version());
    EXPECT_EQ(p.tool, Tool::underline);
    EXPECT_EQ(p.scale, 1.5);
    EXPECT_EQ(p.overflow, QSizeF(200, 400));
    // The pan is a fraction of the overflow: 0.25 of 200 is 50 and 0.75 of 400 is 300.
    EXPECT_EQ(p.viewport, QPointF(50, 300));
    EXPECT_EQ(p.selection, selection);
    // The hit on page 2 is left out, so two of the three remain, and the document's hit 1 is also
    // the snapshot's highlight 1.
    ASSERT_EQ(p.highlights.size(), 2u);
    EXPECT_EQ(p.highlights[0].selection, ws->find().hits()[0].selection);
    EXPECT_FALSE(p.highlights[0].active);
    EXPECT_TRUE(p.highlights[1].active);
    ASSERT_TRUE(p.activeBounds.has_value());
    EXPECT_EQ(*p.activeBounds, QRectF(100, 100, 60, 40));
    EXPECT_EQ(p.boxColor, InkPalette::highlights()[2].color());
    EXPECT_FALSE(p.fields) << "form fields answer clicks while annotating";

    // The same state gives an equal snapshot; the annotation on another page gives no bounds.
    EXPECT_EQ(makePresentation(*ws, 1.5, QSizeF(200, 400)), p);
    ws->go(2);
    // Made active again after the page turn, so the missing bounds come from the mark lying on
    // page 1 and not from there being no active mark.
    ws->setActiveMark(square);
    const PaperPresentation other = makePresentation(*ws, 1.5, QSizeF(200, 400));
    EXPECT_FALSE(other.activeBounds.has_value());
    ASSERT_EQ(other.highlights.size(), 1u);
    // Page 2 shows the document's hit 2 while hit 1 is still the current one, so its highlight is
    // plain.
    EXPECT_FALSE(other.highlights[0].active);
    EXPECT_NE(other, p);

    // Form fields answer clicks while reading and filling in.
    for (Mode mode : {Mode::read, Mode::sign}) {
        ws->switchMode(mode);
        EXPECT_TRUE(makePresentation(*ws, 1.5, QSizeF(200, 400)).fields) << rawValue(mode).toStdString();
    }
}

// Starts from two equal snapshots and changes one field at a time in a copy. A field the
// comparison forgets fails under its own name; a field added to PaperPresentation needs a row here
// to be covered.
TEST_F(PresentationTest, AnyFieldMakesSnapshotsDiffer)
{
    // The second page supplies the different page object for the "page" row.
    auto ws = open(makePdf("两页.pdf", plainPages(2)));
    const PaperPresentation base = makePresentation(*ws, 1, QSizeF(10, 20));
    EXPECT_EQ(base, makePresentation(*ws, 1, QSizeF(10, 20)));
    const auto page = ws->current();
    const auto selection = page->selectionForRange(0, 1);
    ASSERT_TRUE(selection.has_value());

    // Qt compares sizes and points with a relative tolerance of about 1e-12. A width of 10 + 1e-12
    // would count as 10 there, yet a double still holds the difference, so the snapshots must
    // compare the numbers exactly.
    const double tiny = 1e-13;  // below Qt's fuzzy comparison, still a different number
    const std::vector<std::pair<const char*, std::function<void(PaperPresentation&)>>> changes = {
        {"page", [&](PaperPresentation& p) { p.page = ws->session().pages()[1]->pdf(); }},
        {"index", [](PaperPresentation& p) { p.index = 1; }},
        {"version", [](PaperPresentation& p) { p.version = QUuid::createUuid(); }},
        {"tool", [](PaperPresentation& p) { p.tool = Tool::box; }},
        {"scale", [](PaperPresentation& p) { p.scale = 1.25; }},
        {"overflow", [&](PaperPresentation& p) { p.overflow = QSizeF(10 + tiny * 10, 20); }},
        {"viewport", [&](PaperPresentation& p) { p.viewport = QPointF(5, 20 + tiny * 20); }},
        {"selection", [&](PaperPresentation& p) { p.selection = selection; }},
        {"highlights", [&](PaperPresentation& p) { p.highlights = {{*selection, false}}; }},
        {"active bounds", [](PaperPresentation& p) { p.activeBounds = QRectF(1, 2, 3, 4); }},
        {"box colour", [](PaperPresentation& p) { p.boxColor = Qt::red; }},
        {"fields", [](PaperPresentation& p) { p.fields = !p.fields; }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy for each row, so one change cannot hide behind an earlier one.
        PaperPresentation changed = base;
        change(changed);
        EXPECT_NE(changed, base) << name;
    }

    // Both lists have one highlight with the same selection; only the active flag tells them
    // apart, so comparing lengths or selections is not enough.
    PaperPresentation inactive = base;
    inactive.highlights = {{*selection, false}};
    PaperPresentation active = inactive;
    active.highlights[0].active = true;
    EXPECT_NE(inactive, active);

    // Bounds set separately to the same rectangle are equal; a height of 4 + 4e-13 is already
    // another rectangle.
    PaperPresentation bounds = base;
    bounds.activeBounds = QRectF(1, 2, 3, 4);
    PaperPresentation sameBounds = base;
    sameBounds.activeBounds = QRectF(1, 2, 3, 4);
    EXPECT_EQ(bounds, sameBounds);
    sameBounds.activeBounds = QRectF(1, 2, 3, 4 + tiny * 4);
    EXPECT_NE(bounds, sameBounds);
}

}  // namespace
}  // namespace quor::testing
