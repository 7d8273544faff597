/*
 * Classifies a page annotation by the exact, case-sensitive type string of the engine and derives
 * a tool and a list caption from it. The methods of Mark build on type, which is empty without an
 * annotation, so a mark without one gets the note tool and that tool's title.
 */
#include "model/mark.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "io/paper_error.h"

namespace quor {

bool isListedKind(const QString& type)
{
    static const QString kinds[] = {"Highlight", "Underline", "Square", "Text", "FreeText", "Ink"};
    for (const QString& kind : kinds) {
        if (type == kind)
            return true;
    }
    return false;
}

QString Mark::type() const
{
    return annotation ? annotation->type() : QString();
}

Tool Mark::tool() const
{
    const QString t = type();
    if (t == "Highlight")
        return Tool::highlight;
    if (t == "Underline")
        return Tool::underline;
    if (t == "Square")
        return Tool::box;
    if (t == "Ink")
        return Tool::sign;
    if (t == "FreeText")
        return Tool::text;
    // Not only "Text" ends here but also an empty type or one that is not listed.
    return Tool::note;
}

bool Mark::isEntry() const
{
    const QString t = type();
    return t == "Ink" || t == "FreeText";
}

QString Mark::caption() const
{
    if (annotation) {
        const std::optional<QString> contents = annotation->contents();
        // Empty contents count as none, so the caption falls through to the page text or a title.
        if (contents && !contents->isEmpty())
            return *contents;
    }
    const Tool kind = tool();
    if (kind == Tool::highlight || kind == Tool::underline) {
        if (page && annotation) {
            if (const std::optional<PDFSelection> under = page->selectionForRect(annotation->bounds()))
                return under->string();
        }
        return title(kind);
    }
    if (kind == Tool::sign)
        return localized("手写笔迹");
    return title(kind);
}

}  // namespace quor
