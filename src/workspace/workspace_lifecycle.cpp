// Workspace commands that change which document is open or write it out: open, merge and
// append files, leave a changed document, export a copy of the whole document, of the
// selected pages or of the pages annotated since opening; and the shared prompt and alert.
#include "workspace/workspace.h"

#include "workspace/example_search.h"

#include "io/document_io.h"
#include "io/paper_error.h"
#include "workspace/desktop_services.h"
#include "workspace/example_search.h"
#include "workspace/workspace_resources.h"

#include <QFileInfo>

#include <algorithm>

namespace quor {

namespace {

// The casts test the runtime type, so callers can catch a plain std::exception and still show the
// specific text of a PaperError or FileSystemError. Other exceptions fall back to what(), read as
// UTF-8.
QString messageOf(const std::exception& error)
{
    if (const auto* paper = dynamic_cast<const PaperError*>(&error))
        return paper->message();
    if (const auto* system = dynamic_cast<const FileSystemError*>(&error))
        return system->message();
    return QString::fromUtf8(error.what());
}

// The name without its last extension ("季度 报告.pdf" -> "季度 报告"); a leading dot does not
// start an extension.
QString withoutExtension(const QString& name)
{
    // lastIndexOf gives -1 without a dot and 0 for ".pdf"; both fail the test below and return the
    // name whole. "a.b.pdf" becomes "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

std::shared_ptr<PDFDocument> Workspace::read(const QString& path)
{
    return DocumentIO::read(path);
}

std::shared_ptr<DocumentSession> Workspace::prepare(std::shared_ptr<PDFDocument> document,
                                                    const QString& path)
{
    // Both paths go through standardPath before they are compared. The examples are put on before
    // the session is constructed, so it starts with them in place and does not record them as an
    // edit.
    if (document && WorkspaceResources::standardPath(path)
                        == WorkspaceResources::standardPath(sample())) {
        // Found ahead on another thread when the application started a search of this file.
        if (std::optional<ExamplePlaces> places = ExampleSearch::take(path))
            addExamples(*document, *places);
        else
            addExamples(*document);
    }
    return std::make_shared<DocumentSession>(std::move(document), path);
}

void Workspace::alert(const std::exception& error)
{
    desktop_.showError(messageOf(error));
}

void Workspace::open(const QString& path)
{
    std::shared_ptr<DocumentSession> prepared;
    try {
        // Reading and preparing come first, so a file that fails costs only an alert: the current
        // document stays and the user is not asked about exporting it.
        prepared = prepare(read(path), path);
    } catch (const std::exception& error) {
        alert(error);
        return;
    }
    // A refusal drops the prepared session and leaves the current one as it was.
    if (!mayLeave())
        return;
    replaceSession(std::move(prepared));
}

bool Workspace::mayLeave()
{
    if (!dirty())
        return true;
    DesktopServices::Alert question;
    question.messageText = localized("要先导出「") + filename() + localized("」的副本吗？");
    question.informativeText = localized("关闭后，尚未导出的修改将丢失。原文件保持不变。");
    question.buttons = {localized("导出副本…"), localized("取消"), localized("放弃修改")};
    question.escapeButton = 1;
    question.destructiveButton = 2;
    // The codes follow the button order from 1000: 1000 is export, 1002 is discard. Code 1001, the
    // cancel button, and unexpected codes reach default and keep the document open.
    switch (desktop_.runAlert(question)) {
    case 1000:
        // Leaving depends on the copy having been written. A cancelled panel or a failed write
        // gives false, so the changes are not lost.
        return savePanel(std::nullopt, localized(" - 副本.pdf"));
    case 1002:
        return true;
    default:
        return false;
    }
}

// Resets the view around the swap. The order matters: search, notice timer and dialogs of the old
// document end before setSession, while the page to show is chosen last because isSample() and
// count() must already describe the new session. A null session changes nothing.
void Workspace::replaceSession(std::shared_ptr<DocumentSession> session)
{
    if (!session)
        return;
    endSearch();
    noticeTimer_.stop();
    // A fresh store, so no image made for the old document's pages is carried over.
    thumbnails_ = std::make_unique<ThumbnailStore>();
    setShowingReview(false);
    setDocumentTool(std::nullopt);
    setSession(std::move(session));
    signing_.clearContents();
    // The plain setter is used because switchMode returns early when the mode is already read, and
    // the tool and panels must be reset in that case too.
    setMode(Mode::read);
    setTool(Tool::textSelect);
    setSelected({});
    anchor_ = 0;
    setZoom(std::nullopt);
    setOutline(false);
    setInspector(true);
    setMessage(std::nullopt);
    go(isSample() && count() > 1 ? 1 : 0);
}

void Workspace::pickFile(bool merge, bool asNew)
{
    DesktopServices::OpenPanel panel;
    // The merge flag decides both which files are offered and whether several can be chosen; asNew
    // only changes the button text here and is passed on to merge().
    panel.allowedExtensions = merge
        ? QStringList{"pdf", "jpg", "jpeg", "png", "heic", "heif"}
        : QStringList{"pdf"};
    panel.chooseFiles = true;
    panel.chooseFolders = false;
    panel.multipleSelection = merge;
    if (merge) {
        panel.message = localized("选择 PDF 或图片，合并后可拖动调整页序。");
        panel.prompt = asNew ? localized("新建合并文档") : localized("追加到末尾");
    }
    const std::optional<QStringList> chosen = desktop_.runOpenPanel(panel);
    if (!chosen || chosen->isEmpty())
        return;
    // The parameter hides the method of the same name, hence the explicit this.
    if (merge)
        this->merge(*chosen, asNew);
    else
        open(chosen->first());
}

void Workspace::merge(const QStringList& paths, bool asNew)
{
    if (!asNew) {
        // append() lets its errors through, so they are caught here. On failure the mode is left
        // alone; on success organise mode is entered with the new pages already in the document.
        try {
            append(paths);
        } catch (const std::exception& error) {
            alert(error);
            return;
        }
        switchMode(Mode::organize);
        return;
    }
    std::shared_ptr<DocumentSession> combined;
    try {
        // Built before mayLeave(), as in open(): an unreadable input file must not lead to a
        // question about the current document.
        combined = DocumentSession::combined(paths);
    } catch (const std::exception& error) {
        alert(error);
        return;
    }
    if (!mayLeave())
        return;
    replaceSession(std::move(combined));
    // Must come before the selection is set, because entering organise mode selects only the shown
    // page. A combined document of three pages ends with {0, 1, 2} selected.
    switchMode(Mode::organize);
    std::set<int> all;
    for (int i = 0; i < count(); ++i)
        all.insert(i);
    setSelected(all);
}

bool Workspace::savePanel(bool extract)
{
    // selected_ is copied into the temporary optional, so a selection change while the panel is up
    // does not alter which pages are exported.
    if (extract)
        return savePanel(selected_, localized(" - 选页.pdf"));
    return savePanel(std::nullopt, localized(" - 副本.pdf"));
}

bool Workspace::saveReview(const std::set<int>& pages)
{
    // An empty set or a page without new annotations is refused silently, before a panel appears.
    if (pages.empty())
        return false;
    std::set<int> reviewed;
    for (const ReviewPage& page : session_->reviewPages())
        reviewed.insert(page.index);
    // std::includes needs both ranges sorted, which std::set provides. With reviewed pages {1, 3,
    // 4}, the request {1, 4} passes and {1, 2} is refused.
    if (!std::includes(reviewed.begin(), reviewed.end(), pages.begin(), pages.end()))
        return false;
    return savePanel(pages, localized(" - 本次批注.pdf"));
}

bool Workspace::savePanel(const std::optional<std::set<int>>& selection, const QString& suffix)
{
    // The session is held, not only compared, so that its identity cannot be reused while
    // the panel is up.
    const std::shared_ptr<DocumentSession> noted = session_;
    // An edit keeps the same session object, so the revision is noted as well to detect changes
    // inside it.
    const QUuid notedRevision = revision();

    DesktopServices::SavePanel panel;
    panel.prompt = localized("导出");
    if (selection) {
        // The localized text carries the literal placeholder %lld, which is replaced as text, not
        // through QString::arg.
        panel.message = localized("将选中的 %lld 页导出为新 PDF。")
                            .replace(QStringLiteral("%lld"), QString::number(selection->size()));
    } else {
        panel.message = localized("导出包含当前更改的新 PDF。请选择未使用的文件名。");
    }
    // The suffix brings its own extension: "季度.pdf" with " - 副本.pdf" suggests "季度 - 副本.pdf".
    panel.suggestedName = withoutExtension(filename()) + suffix;
    // Copies go beside the document by default; the sample's folder belongs to the program.
    if (!isSample() && !session_->url().isEmpty())
        panel.directory = QFileInfo(session_->url()).absolutePath();
    const std::optional<QString> target = desktop_.runSavePanel(panel);
    if (!target || target->isEmpty())
        return false;

    // The selection holds page indices. After an edit or a change of document they could name
    // other pages, so the export stops and the user has to confirm again.
    if (session_ != noted || revision() != notedRevision) {
        notify(localized("文档已更改，请重新确认导出页面。"));
        return false;
    }
    try {
        noted->writeCopy(*target, selection);
    } catch (const std::exception& error) {
        alert(error);
        return false;
    }
    notify(localized("已导出「") + QFileInfo(*target).fileName() + localized("」"));
    return true;
}

void Workspace::reviewAnnotations()
{
    if (session_->hasNewMarks()) {
        setQuickSelection(std::nullopt);
        setShowingReview(true);
    } else {
        notify(localized("请先添加批注、文字或手写签名。"));
    }
}

std::optional<QString> Workspace::prompt(const QString& title, const QString& initial)
{
    const std::optional<QString> answer = desktop_.runTextPrompt(title, initial);
    if (!answer)
        return std::nullopt;
    // An answer of blanks counts as cancelled. Callers do nothing on nullopt, so editing a note
    // down to spaces keeps its old text.
    const QString text = answer->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace quor
