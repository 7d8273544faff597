// PDFDocument: an open PDF held in memory by the engine.
//
// Ownership: documents, pages and annotations are held by std::shared_ptr; identity is the C++
// object. A PDFDocument hands out the same PDFPage object for the same page every time, also
// after the page was moved, removed and inserted again.
// Threading: a document belongs to the thread that made it (each thread has its own engine
// context). A background job builds its own document from bytes; documents are never shared
// between threads.
// Errors: nothing here throws; failures give an empty result as stated per call.
// JavaScript in documents is never run; links and actions are never followed.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quor {

class PDFPage;
class PDFOutline;
class PDFSelection;
struct DocumentHandle;  // engine internals

struct SaveOptions {
    // Recognise text on pages without a text layer and store it as an invisible text layer.
    bool textFromOCR = false;
    // Asked between pages and while a page is being recognised; once stop is requested,
    // recognition ends within moments and no bytes are given.
    std::stop_token stop;
    // Called on the calling thread as recognition goes on: pages done (recognised, or kept
    // because they have text), pages in the document.
    std::function<void(int done, int total)> progress;

    // Options that recognise text and nothing else.
    static SaveOptions recognisingText()
    {
        SaveOptions options;
        options.textFromOCR = true;
        return options;
    }
};

class PDFDocument : public std::enable_shared_from_this<PDFDocument> {
public:
    // A new document without pages.
    static std::shared_ptr<PDFDocument> create();
    // A document read from bytes held in memory; nullptr when the bytes are no readable PDF.
    // The document keeps its own copy of the bytes and never refers to a file.
    static std::shared_ptr<PDFDocument> fromData(const QByteArray& data);
    // A document read from a file (its bytes are read into memory first); nullptr on failure.
    static std::shared_ptr<PDFDocument> fromFile(const QString& path);

    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    // True when the file uses encryption, whether or not it needs a password to open.
    bool isEncrypted() const;

    int pageCount() const;
    // The page at index, or nullptr when out of range or the engine cannot load it.
    std::shared_ptr<PDFPage> pageAt(int index);
    // The pages at the indices, in their order (nullptr where pageAt gives nullptr), found in
    // one walk of the page tree where pageAt walks it once per page.
    std::vector<std::shared_ptr<PDFPage>> pagesAt(const std::vector<int>& indices);
    // The index of the page, or -1 when the page is not in this document.
    int indexForPage(const PDFPage& page) const;
    // Inserts the page at index (clamped to 0..pageCount). A page of this document keeps its
    // identity and annotations; a page of another document (a copy()) is grafted into this
    // one and rebound, keeping its C++ identity. Returns false on failure.
    bool insertPage(const std::shared_ptr<PDFPage>& page, int index);
    // Removes the page at index; the PDFPage object stays valid and may be inserted again.
    void removePageAt(int index);

    // The outline root, or nullptr when the document has no outline.
    std::shared_ptr<PDFOutline> outlineRoot();
    // Removes the outline (setOutlineRoot: nil).
    void removeOutline();

    // The document serialised as PDF bytes; nullopt when the engine fails. Does not change
    // the document. With textFromOCR, pages without text get a recognised invisible text
    // layer in the written bytes (the document in memory is not changed); nullopt also when
    // options.stop was requested during recognition.
    std::optional<QByteArray> dataRepresentation(const SaveOptions& options = {});

    // The whole document's text: page texts joined with a line feed.
    QString string();
    // Whether the document's permissions allow copying text.
    bool allowsCopying() const;
    // Every occurrence of text in page order, each a selection on one page. Case-sensitive,
    // literal match on the page text as string() of each page gives it.
    std::vector<PDFSelection> findString(const QString& text);

    // Engine internals; not for use above the engine.
    DocumentHandle& handle() const { return *handle_; }

private:
    PDFDocument();
    std::unique_ptr<DocumentHandle> handle_;
};

}  // namespace quor
