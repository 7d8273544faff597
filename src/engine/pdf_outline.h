// PDFOutline: one node of a document's outline (the root has no label). A node keeps its
// document alive. Threading: the document's thread.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFPage;
class PDFDocument;

class PDFOutline {
public:
    struct Node;  // engine internals

    PDFOutline(std::shared_ptr<PDFDocument> document, std::shared_ptr<Node> node);

    int numberOfChildren() const;
    // nullptr when out of range.
    std::shared_ptr<PDFOutline> childAt(int index) const;
    // The entry's title; nullopt when it has none.
    std::optional<QString> label() const;
    // The page of the entry's destination (/Dest), nullptr when it has none in this document.
    std::shared_ptr<PDFPage> destinationPage() const;
    // The page of the entry's go-to action (/A with /S /GoTo), nullptr when there is none.
    std::shared_ptr<PDFPage> actionPage() const;

private:
    std::shared_ptr<PDFDocument> document_;
    std::shared_ptr<Node> node_;
};

}  // namespace quor
