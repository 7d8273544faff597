// BatchSheet: the window-modal dialog "拆分与导出": the output format, the pages (all, the
// selected or current page, or a typed list), the format's one setting; then a folder chooser
// (through the workspace's desktop services) and the export itself, which runs as a BatchJob
// on its own thread on a snapshot of the document's bytes while the sheet shows per-page
// progress and, after a few pages, an estimate of the time left.
//
// While the export runs the form is disabled and the sheet cannot be dismissed: Escape,
// "取消" and closing cancel the job instead, and its end closes the sheet (success: notice
// "已导出「…」" and the folder revealed in the file manager; cancellation: no notice). An
// export error is shown in the sheet, which returns to its idle state. Destroying the sheet
// cancels a running job (the job finishes stopping on its own and removes its staging folder).
// The sheet closes itself with accept() / reject(); the workspace view resets documentTool on
// QDialog::finished.
//
// Ownership: child of the workspace view; the job owns itself. Threading: UI thread.
// Nothing throws: failures are shown in the sheet.
#pragma once

#include "io/batch_format.h"
#include "ui/batch_job.h"
#include "ui/sheet_frame.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace quor {

class Action;
class DocumentSession;
class SegmentedPicker;
class Spinner;
class ProgressTrack;
class Workspace;

class BatchSheet : public Sheet {
    Q_OBJECT

public:
    enum class Scope { all, selection, range };

    BatchSheet(Workspace& s, BatchFormat format, QWidget* parent = nullptr);
    ~BatchSheet() override;

    // The format the sheet was opened with (its identity in the window).
    BatchFormat format() const { return opened_; }
    // The current choices.
    BatchFormat chosenFormat() const { return format_; }
    Scope scope() const { return scope_; }
    int groupSize() const { return groupSize_; }
    int dpi() const { return dpi_; }
    // The zero-based, ascending pages that would be exported now; empty for an invalid range.
    std::vector<int> pages() const;
    // The split stepper's upper bound: the page count, at least 1.
    int maxGroupSize() const;
    bool exporting() const { return bool(job_); }

    void setChosenFormat(BatchFormat format);
    void setScope(Scope scope);
    void setRange(const QString& text);
    void setGroupSize(int size);
    void setDpi(int dpi);
    // Chooses the folder and starts the export of pages(); nothing when pages() is empty.
    void startExport();

    // The folder an export of filename in this format writes in parent: "<name> - <raw>",
    // then " 2", " 3", … while the name is taken.
    static QString outputFolder(const QString& parent, const QString& filename,
                                BatchFormat format);
    // "约剩 …" for a job that did done of total pages in elapsedMs; empty before three pages
    // are done or once all are.
    static QString timeLeft(qint64 elapsedMs, int done, int total);

    // Parts of the sheet, for tests and the window's pictures.
    QComboBox* formatBox() const { return formatBox_; }
    SegmentedPicker* scopePicker() const { return scopePicker_; }
    QLineEdit* rangeField() const { return rangeField_; }
    ThemedLabel* rangeHint() const { return rangeHint_; }
    Action* stepperDown() const { return stepperDown_; }
    Action* stepperUp() const { return stepperUp_; }
    ThemedLabel* stepperLabel() const { return stepperLabel_; }
    QComboBox* dpiBox() const { return dpiBox_; }
    ThemedLabel* note() const { return note_; }
    ThemedLabel* errorLabel() const { return errorLabel_; }
    ThemedLabel* status() const { return status_; }
    ThemedLabel* progressText() const { return progressText_; }
    SheetButton* cancelButton() const { return cancelButton_; }
    SheetButton* exportButton() const { return exportButton_; }

public slots:
    // With an export running: cancels it and stays open until it has stopped.
    void reject() override;

private:
    void build();
    void refresh();
    void showError(const std::optional<QString>& message);
    void jobProgressed(int done, int total);
    void jobFinished(BatchJob::Outcome outcome, const QString& message);

    Workspace& s_;
    BatchFormat opened_;
    BatchFormat format_;
    Scope scope_;
    QString range_;
    int groupSize_ = 1;
    int dpi_ = 144;
    std::optional<QString> errorMessage_;

    QPointer<BatchJob> job_;
    std::weak_ptr<DocumentSession> jobSession_;
    QString jobFolder_;
    QElapsedTimer jobClock_;

    QWidget* form_ = nullptr;
    QComboBox* formatBox_ = nullptr;
    SegmentedPicker* scopePicker_ = nullptr;
    QLineEdit* rangeField_ = nullptr;
    ThemedLabel* rangeHint_ = nullptr;
    QWidget* stepperRow_ = nullptr;
    ThemedLabel* stepperLabel_ = nullptr;
    Action* stepperDown_ = nullptr;
    Action* stepperUp_ = nullptr;
    QWidget* dpiRow_ = nullptr;
    QComboBox* dpiBox_ = nullptr;
    ThemedLabel* note_ = nullptr;
    ThemedLabel* errorLabel_ = nullptr;
    ProgressTrack* track_ = nullptr;
    Spinner* spinner_ = nullptr;
    ThemedLabel* status_ = nullptr;
    ThemedLabel* progressText_ = nullptr;
    SheetButton* cancelButton_ = nullptr;
    SheetButton* exportButton_ = nullptr;
};

}  // namespace quor
