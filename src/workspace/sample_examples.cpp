// The sample document's example annotations: highlights and an underline on known sentences
// and a sticky note on the second page, put on the document in memory each time the sample is
// opened, so they are existing marks and never part of the edit history.
#include "workspace/workspace.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "model/annotation_factory.h"
#include "signing/ink_palette.h"

#include <iterator>

namespace quor {

namespace {

struct Example {
    const char* text;
    int color;  // index into InkPalette::highlights()
    bool underline;
};

struct ExampleSet {
    Example marks[4];
    QRectF note;
    const char* noteText;
};

const ExampleSet& reportExamples()
{
    static const ExampleSet set{
        {
            {"营业收入同比增长 24.8%", 0, false},
            {"主要来自企业客户续约", 4, true},
            {"订阅收入为 780 万元", 2, false},
            {"第四季度收入目标为 1,380 万元", 3, false},
        },
        QRectF(664, 581, 20, 20),
        "请补充企业客户的续约率，以及与上季度的对比。",
    };
    return set;
}

const ExampleSet& fieldGuideExamples()
{
    static const ExampleSet set{
        {
            {"退潮后的浅滩，是观察潮间带的好地方。", 0, false},
            {"半小时后再回来", 1, true},
            {"比较眼前的潮线和清晨的照片", 2, false},
            {"把这片橘红色留作今天的最后一笔", 3, false},
        },
        QRectF(661, 234, 19, 19),
        "下次也从南侧步道出发，拍一张涨潮时的对照照片。",
    };
    return set;
}

}  // namespace

ExamplePlaces Workspace::findExamples(PDFDocument& document, bool ofReport)
{
    const ExampleSet& set = ofReport ? reportExamples() : fieldGuideExamples();
    ExamplePlaces places;
    for (const Example& example : set.marks) {
        // The entry is added before the search, so a sentence that is not found leaves an empty
        // list and places[i] still belongs to marks[i].
        std::vector<ExampleLine>& lines = places.emplace_back();
        const std::vector<PDFSelection> found = document.findString(QString::fromUtf8(example.text));
        if (found.empty())
            continue;
        // Later matches are ignored. A sentence wrapped over two lines gives two entries, each
        // with its own boxes.
        for (const PDFSelection::Line& line : found.front().lines()) {
            // Pages are compared by identity, and the loop stops at the first hit; the index stays
            // -1 when no page matches. An index, unlike a page pointer, can be used with another
            // copy of the document.
            int page = -1;
            for (int i = 0; i < document.pageCount() && page < 0; ++i)
                if (document.pageAt(i) == line.page)
                    page = i;
            lines.push_back({page, line.text, line.boxes, line.start, line.length});
        }
    }
    return places;
}

void Workspace::addExamples(PDFDocument& document)
{
    // Both overloads choose by report(), so the places found here line up with the marks added
    // there.
    addExamples(document, findExamples(document, report().has_value()));
}

void Workspace::addExamples(PDFDocument& document, const ExamplePlaces& places)
{
    const ExampleSet& set = report() ? reportExamples() : fieldGuideExamples();
    // The example sets use indices 0 to 4, so the palette needs at least five colours.
    const auto& palette = InkPalette::highlights();

    // Stops at the shorter of the two, so a list with too few examples adds fewer marks.
    for (size_t i = 0; i < std::size(set.marks) && i < places.size(); ++i) {
        const Example& example = set.marks[i];
        std::vector<PDFSelection::Line> lines;
        for (const ExampleLine& place : places[i]) {
            std::shared_ptr<PDFPage> page = document.pageAt(place.page);
            // Leaving early makes lines shorter than places[i], which the size check below turns
            // into skipping the whole example: with three lines and no page for the second, 1
            // differs from 3.
            if (!page)
                break;
            lines.push_back({std::move(page), place.text, place.boxes, place.start, place.length});
        }
        if (lines.empty() || lines.size() != places[i].size())
            continue;
        const PDFSelection found(std::move(lines));
        // markup gets the selection's first page, and its annotations go on that page alone.
        PDFPage& page = *found.pages().front();
        for (const auto& annotation :
             AnnotationFactory::markup(found, page, example.underline, palette.at(example.color).color()))
            page.addAnnotation(annotation);
    }

    // Page index 1 is the second page; a one-page document gets no note.
    if (document.pageCount() > 1) {
        if (std::shared_ptr<PDFPage> page = document.pageAt(1)) {
            auto note = PDFAnnotation::create(set.note, AnnotationKind::Text);
            note->setIconType(0);
            note->setColor(palette.at(2).color());
            note->setContents(QString::fromUtf8(set.noteText));
            note->setUserName(QString::fromLatin1(AnnotationFactory::kAuthor));
            note->setShouldPrint(true);
            page->addAnnotation(note);
        }
    }
}

}  // namespace quor
