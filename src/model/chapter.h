// Chapter: one entry of the document's outline, flattened in pre-order with its nesting
// depth (0 for a top-level entry). A value; the page is the engine page it leads to.
#pragma once

#include <QString>
#include <QUuid>

#include <memory>

namespace quor {

class PDFPage;

struct Chapter {
    QUuid id;  // fresh at creation; the identity lists use
    QString title;
    std::shared_ptr<PDFPage> page;
    int depth = 0;
};

}  // namespace quor
