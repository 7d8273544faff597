// Workspace: the state of the one main window and every user command on it: which document is
// open, the mode and tool, the shown page with its zoom and scroll position, the selected
// pages, the open panels and dialogs and the transient notice line. It owns the find session,
// the thumbnail store and the signing draft, and receives the page canvas's input
// (PaperInput).
//
// Commands are split by concern: workspace.cpp (state, construction, notices),
// workspace_lifecycle.cpp (opening, merging, leaving, exporting, prompts and alerts),
// workspace_navigation.cpp (pages, zoom, modes, panels, structure edits, undo, search glue),
// workspace_placing.cpp (annotations and fill-in content), sample_examples.cpp (the sample's
// example annotations).
//
// Observation: one change signal per observed property, emitted only when the stored value
// really changes (enumerations, numbers, strings and points by value, the page set by set
// equality, the session and activeMark by object identity, quickSelection by selection
// equality). Plain properties (thumbnails, anchor, effectiveZoom) have no signal. Derived
// properties are read-only: their readers follow the forwarded signals of the current session
// and its history (pagesChanged, marksChanged, revisionChanged, exportedRevisionChanged,
// dirtyChanged, canUndoChanged, canRedoChanged), which are re-wired whenever the session is
// replaced; replacing the session emits sessionChanged and then every one of them, so a view
// never needs to follow sessionChanged by hand.
// How pages look: pageLooksChanged(id) tells that one page of the session may look different
// (it was edited: rotated, cropped, annotated); currentPageChanged tells that the shown page
// is another page or looks different (page index, page list, the page's version, or a new
// session). Views that draw the shown page follow currentPageChanged; thumbnails follow
// pageLooksChanged and pagesChanged.
//
// Ownership: the application keeps one Workspace for the life of the window; the session is
// shared so that an export can hold the session it started with while a panel is up. The
// desktop services must outlive the workspace.
// Coordinates: points and rectangles of commands are in page space of the shown page (PDF
// user space, y up); pan holds fractions 0..1 of the overflow (x from the left, y from the
// bottom; (0.5, 1) shows the top middle). Page indices are zero-based.
// Errors: commands catch every failure and show it (a modal alert or a notice); only the
// document constructor, read, prepare and append throw (PaperError).
// Threading: UI thread only; the notice timer runs on the Qt event loop.
#pragma once

#include "canvas/paper_input.h"
#include "canvas/thumbnail_store.h"
#include "engine/pdf_selection.h"
#include "model/document_session.h"
#include "model/mark.h"
#include "model/page_focus.h"
#include "model/tool.h"
#include "search/find_session.h"
#include "signing/signing_draft.h"
#include "workspace/document_tool.h"
#include "workspace/example_places.h"
#include "workspace/mode.h"
#include "workspace/select_modifiers.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quor {

class DesktopServices;
class PDFAnnotation;
class PDFDocument;
class PDFPage;
struct Hit;

class Workspace : public QObject, public PaperInput {
    Q_OBJECT

public:
    using AnnotationList = std::vector<std::shared_ptr<PDFAnnotation>>;

    static constexpr int noticeMilliseconds = 3600;
    static constexpr qreal zoomInStep = 1.15;
    static constexpr qreal zoomOutStep = 0.8695652173913044;  // 1 / 1.15
    static constexpr qreal minZoom = 0.15;
    static constexpr qreal maxZoom = 4;

    // --- Construction --------------------------------------------------------------------

    // A workspace around the session. It shows page index 1 when the session is the sample
    // and has more than one page, else page index 0.
    Workspace(DesktopServices& desktop, std::shared_ptr<DocumentSession> session,
              QObject* parent = nullptr);
    // The workspace of the built-in sample. When the sample cannot be opened it shows a blank
    // session and the notice "无法加载内置示例，请打开自己的 PDF。".
    explicit Workspace(DesktopServices& desktop, QObject* parent = nullptr);
    // A workspace around a document that has been read already (a file handed over at
    // launch). Throws PaperError as prepare does.
    Workspace(DesktopServices& desktop, std::shared_ptr<PDFDocument> document, const QString& path,
              QObject* parent = nullptr);
    ~Workspace() override;

    // --- Class-level operations ----------------------------------------------------------

    // The sample report, when the application ships one (see WorkspaceResources).
    static std::optional<QString> report();
    // The built-in sample document.
    static QString sample();
    // Reads a PDF file. Throws PaperError.
    static std::shared_ptr<PDFDocument> read(const QString& path);
    // A session for the document read from path; the sample first gets its example
    // annotations. Throws PaperError.
    static std::shared_ptr<DocumentSession> prepare(std::shared_ptr<PDFDocument> document,
                                                    const QString& path);
    // Puts the sample's example annotations on the document (directly, outside any history):
    // the highlights and the underline on known sentences, and a note on page index 1.
    // Sentences that the document lacks are skipped.
    static void addExamples(PDFDocument& document);
    // The same in two steps: where the sentences of the report's examples (else the field
    // guide's) lie in the document (any thread, for a document of that thread), and the marks
    // put there on a document with the same pages (an example whose places name a missing page
    // is skipped).
    static ExamplePlaces findExamples(PDFDocument& document, bool ofReport);
    static void addExamples(PDFDocument& document, const ExamplePlaces& places);

    // --- Stored properties ----------------------------------------------------------------

    DocumentSession& session() const { return *session_; }
    const std::shared_ptr<DocumentSession>& sharedSession() const { return session_; }
    FindSession& find() { return find_; }
    const FindSession& find() const { return find_; }
    ThumbnailStore& thumbnails() { return *thumbnails_; }
    SigningDraft& signing() { return signing_; }
    const SigningDraft& signing() const { return signing_; }
    // A notice is showing and will be cleared when its time runs out.
    bool noticePending() const { return noticeTimer_.isActive(); }
    // The desktop facilities (panels, alerts, revealing files) the commands and sheets use.
    DesktopServices& desktop() const { return desktop_; }

    int anchor() const { return anchor_; }
    void setAnchor(int anchor) { anchor_ = anchor; }
    qreal effectiveZoom() const { return effectiveZoom_; }
    void setEffectiveZoom(qreal zoom) { effectiveZoom_ = zoom; }

    bool dark() const { return dark_; }
    void setDark(bool dark);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    bool sidebar() const { return sidebar_; }
    void setSidebar(bool shown);
    bool outline() const { return outline_; }
    void setOutline(bool shown);
    bool inspector() const { return inspector_; }
    void setInspector(bool shown);
    bool showingReview() const { return showingReview_; }
    void setShowingReview(bool showing);
    const std::optional<DocumentTool>& documentTool() const { return documentTool_; }
    void setDocumentTool(const std::optional<DocumentTool>& tool);
    const std::optional<QString>& message() const { return message_; }
    void setMessage(const std::optional<QString>& message);
    int pageIndex() const { return pageIndex_; }
    void setPageIndex(int index);
    const std::set<int>& selected() const { return selected_; }
    void setSelected(const std::set<int>& pages);
    const std::optional<PDFSelection>& quickSelection() const { return quickSelection_; }
    void setQuickSelection(const std::optional<PDFSelection>& selection);
    QPointF pan() const { return pan_; }
    void setPan(const QPointF& pan);
    std::optional<qreal> zoom() const { return zoom_; }
    void setZoom(std::optional<qreal> zoom);
    Tool tool() const { return tool_; }
    void setTool(Tool tool);
    int paletteIndex() const { return paletteIndex_; }
    // Ignores an index that is not one of InkPalette::highlights().
    void setPaletteIndex(int index);
    const std::shared_ptr<PDFAnnotation>& activeMark() const { return activeMark_; }
    void setActiveMark(const std::shared_ptr<PDFAnnotation>& annotation);

    // --- Derived properties -----------------------------------------------------------------

    const std::shared_ptr<PDFDocument>& document() const { return session_->document(); }
    bool isSample() const;
    // The name the window shows: "海岸观察手册.pdf" or "第三季度经营报告.pdf" for the sample,
    // else the file name of the session's location.
    QString filename() const;
    int count() const;
    // The shown page (pageIndex, kept within the page list).
    std::shared_ptr<PDFPage> current() const;
    const std::vector<Chapter>& chapters() const { return session_->chapters(); }
    const std::vector<Mark>& marks() const { return session_->marks(); }
    QUuid revision() const;
    std::optional<QUuid> exportedRevision() const;
    bool dirty() const;
    bool canUndo() const;
    bool canRedo() const;
    QColor markColor() const;
    // selected in organise mode, else the shown page alone.
    std::set<int> targetPages() const;

    // --- Notices ------------------------------------------------------------------------------

    // Shows text on the notice line and clears it noticeMilliseconds later; a newer notice
    // replaces the text at once and gets its own full time.
    void notify(const QString& text);

    // --- Document lifecycle ---------------------------------------------------------------

    // A modal alert with the error's message.
    void alert(const std::exception& error);
    // Opens the PDF in place of the current document; the file is read before the user is
    // asked about unexported changes.
    void open(const QString& path);
    // True when the current document may be replaced or closed (asks when it is dirty).
    bool mayLeave();
    // Installs the session and resets the view state.
    void replaceSession(std::shared_ptr<DocumentSession> session);
    // The open panel for opening one PDF, or for merging PDF and image files into a new
    // document (asNew) or appending them.
    void pickFile(bool merge, bool asNew);
    void merge(const QStringList& paths, bool asNew);
    // Exports a copy of the whole document, or with extract of the selected pages. True when
    // a copy was written.
    bool savePanel(bool extract = false);
    // Exports the pages, which must be pages annotated since the document was opened.
    bool saveReview(const std::set<int>& pages);
    // Opens the review export dialog, or says why not.
    void reviewAnnotations();
    // A modal one-line prompt; the trimmed answer, or nullopt when cancelled or empty.
    std::optional<QString> prompt(const QString& title, const QString& initial);

    // --- Editing and navigation --------------------------------------------------------------

    // Shows the page, scrolled to the centre of target (page space) when given. Out-of-range
    // indices are ignored.
    void go(int index, const std::optional<QRectF>& target = std::nullopt);
    void select(int index, SelectModifiers modifiers = {});
    void turnPage(int delta) override;
    void panPage(qreal dx, qreal dy, const QSizeF& overflow) override;
    void zoomBy(qreal factor);
    void switchMode(Mode mode);
    void toggleSidebar();
    // Flips dark and the process-wide Appearance.
    void switchAppearance();
    void rotate(int angle = 90);
    void deletePages();
    void move(int to);
    // Appends the pages of the files at the end. Throws PaperError.
    void append(const QStringList& paths);
    void undo();
    void redo();
    // The page's thumbnail for a display width; an empty image for an index out of range.
    QImage thumb(int index, int width = 125);
    void beginSearch();
    void endSearch();
    void updateQuery(const QString& text);
    void selectHit(int index);

    // --- Placing content ----------------------------------------------------------------------

    void place(const QPointF& point) override;
    void box(const QRectF& rect) override;
    bool beginSelection(const QPointF& point) override;
    void selectText(const std::optional<PDFSelection>& selection) override;
    void markupText(const std::optional<PDFSelection>& selection) override;
    // Highlights (or underlines) the selection on the shown page with the tool, or the
    // current tool when none is given.
    void markSelection(const PDFSelection& selection, std::optional<Tool> tool = std::nullopt);
    // Free text in "PingFangSC-Regular" at the draft's size and ink, left edge at point.
    void write(const QString& text, const QPointF& point);
    // Strokes in the signature pad's space (y down) as one ink annotation at most maxWidth
    // points wide and 108 high.
    void drawInk(const Strokes& strokes, const QPointF& point, qreal maxWidth);
    // Adds the annotations to the shown page as one edit and singles out the first.
    void add(const AnnotationList& annotations);
    void remove(const Mark& mark);
    // Fills in the form field (full name) as one undoable edit. A refusal (unknown or
    // read-only field, a value that is not an option, text longer than the field allows) is
    // shown as a notice and changes nothing; false then.
    bool fillField(const QString& name, const QString& value);
    // Chooses the options (export values) of a list box that takes several, the same way.
    bool fillFieldChoices(const QString& name, const std::vector<QString>& choices);
    void jump(const Mark& mark);
    void editText(const Mark& mark);

signals:
    void sessionChanged();
    void darkChanged();
    void modeChanged();
    void sidebarChanged();
    void outlineChanged();
    void inspectorChanged();
    void showingReviewChanged();
    void documentToolChanged();
    void messageChanged();
    void pageIndexChanged();
    void selectedChanged();
    void quickSelectionChanged();
    void panChanged();
    void zoomChanged();
    void toolChanged();
    void paletteIndexChanged();
    void activeMarkChanged();

    // Forwarded from the current session and its history.
    void pagesChanged();
    void marksChanged();
    void revisionChanged();
    void dirtyChanged();
    void canUndoChanged();
    void canRedoChanged();
    void exportedRevisionChanged();

    // How pages look (see the header comment).
    void pageLooksChanged(QUuid pageId);
    void currentPageChanged();

private:
    static std::shared_ptr<DocumentSession> sampleSession();
    void setSession(std::shared_ptr<DocumentSession> session);
    void wireSession();
    void wirePages();
    void checkShownPage();
    void announceSession();
    PageFocus focus() const;
    void install(const PageFocus& focus);
    void show(int index);
    void showHit(const Hit& hit);
    bool savePanel(const std::optional<std::set<int>>& selection, const QString& suffix);

    DesktopServices& desktop_;
    std::shared_ptr<DocumentSession> session_;
    std::vector<QMetaObject::Connection> pageConnections_;
    // The shown page and its version as last announced by currentPageChanged.
    QUuid shownPage_;
    QUuid shownVersion_;
    FindSession find_;
    std::unique_ptr<ThumbnailStore> thumbnails_;
    QTimer noticeTimer_;
    int anchor_ = 0;
    qreal effectiveZoom_ = 1;
    bool dark_ = true;
    Mode mode_ = Mode::read;
    bool sidebar_ = true;
    bool outline_ = false;
    bool inspector_ = true;
    bool showingReview_ = false;
    std::optional<DocumentTool> documentTool_;
    std::optional<QString> message_;
    int pageIndex_ = 0;
    std::set<int> selected_;
    std::optional<PDFSelection> quickSelection_;
    QPointF pan_{0.5, 1.0};
    std::optional<qreal> zoom_;
    Tool tool_ = Tool::textSelect;
    int paletteIndex_ = 0;
    std::shared_ptr<PDFAnnotation> activeMark_;
    SigningDraft signing_;
};

}  // namespace quor
