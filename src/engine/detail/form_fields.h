// Internal to the engine: reading form widgets from page dictionaries.
//
// A widget is a /Widget annotation; its field is the nearest node, itself or an ancestor
// through /Parent, that has a /T. Inheritable entries (/FT, /Ff, /V, /DA, /Q, /MaxLen, /Opt)
// are looked up through the /Parent chain, /DA finally in the form's own dictionary.
// Ownership: WidgetEntry keeps references to the widget and field dictionaries.
// Threading: the document's thread. Errors: nothing throws; unreadable widgets are skipped.
#pragma once

#include "engine/detail/pdf_ref.h"
#include "engine/pdf_form.h"

#include <QByteArray>

#include <vector>

namespace quor::detail {

struct WidgetEntry {
    ObjRef widget;
    ObjRef field;
    PDFFormField info;         // options hold this widget's own on state for buttons
    std::vector<QString> optionLabels;  // choice: the text shown for each option
    QByteArray da;             // the default appearance string in force
};

std::vector<WidgetEntry> readWidgets(fz_context* ctx, pdf_document* doc, pdf_obj* page, int pageIndex);

// Every widget of the document, page by page.
std::vector<WidgetEntry> readAllWidgets(fz_context* ctx, pdf_document* doc);

// The on states a button widget's normal appearance offers (every state name but Off).
std::vector<QString> onStates(fz_context* ctx, pdf_obj* widget);

}  // namespace quor::detail
