/*
 * Builds the export form, keeps its widgets in step with the sheet's own fields and the workspace,
 * and runs one export job at a time. The setters store a choice and then call refresh(), which
 * rewrites the widgets from the fields, so the fields and not the widgets hold the choices.
 * startExport() takes the page list, asks for a folder, checks that the document is still the same
 * and hands a snapshot of its bytes to a BatchJob. From then on job_ marks the running state: it
 * locks the form and turns reject() into a cancel request, until jobFinished() clears it.
 */
#include "ui/batch_sheet.h"

#include "engine/pdf_document.h"
#include "io/batch_export.h"
#include "io/file_manager.h"
#include "io/paper_error.h"
#include "ui/action.h"
#include "ui/busy_indicators.h"
#include "ui/line.h"
#include "ui/segmented_picker.h"
#include "workspace/desktop_services.h"
#include "workspace/workspace.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace quor {

namespace {

// The padding is taken off on both sides, so the form, error label and track are 470 - 2 * 24 =
// 422 wide.
constexpr int kWidth = 470;
constexpr int kPadding = 24;
constexpr int kLabelWidth = 56;
// Pages to be done before the time left is estimated: the first pages carry the start-up.
constexpr int kPagesBeforeEstimate = 3;

// "%lld" pieces: the fixed text with the number put in.
QString counted(const char* text, qint64 number)
{
    // The text is looked up before the number goes in, so a translation has to keep the "%lld"
    // piece or the number is lost. With 5, "已选 %lld 页" becomes "已选 5 页".
    return localized(text).replace(QStringLiteral("%lld"), QString::number(number));
}

// An empty result means that the format needs no note; refresh() then hides the label so that it
// leaves no gap in the form.
QString noteFor(BatchFormat format)
{
    switch (format) {
    case BatchFormat::split:
        return {};
    case BatchFormat::png:
    case BatchFormat::jpeg:
        return localized("按裁剪后的可见范围逐页导出，包含可见批注。");
    case BatchFormat::text:
        return localized("提取文字层，按页合并为 UTF-8 文本。扫描图片不会识别。");
    case BatchFormat::searchable:
        return localized("在本机识别扫描文字。重新打开副本即可搜索，识别结果可能有误。");
    case BatchFormat::compress:
        return localized("将页面转为最高 110 dpi 的图片。画质会降低，文字不可选，批注会合并到页面，链接失效。");
    }
    return {};
}

// A form row: the title in a fixed column, then the control.
QWidget* formRow(const QString& title, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = new ThemedLabel(title, Theme::ink, Theme::font(13), row);
    label->setFixedWidth(kLabelWidth);
    layout->addWidget(label);
    // Adding the control to the layout makes it a child of the row, so hiding the row (as
    // refresh() does with dpiRow_) hides title and control together.
    layout->addWidget(control);
    layout->addStretch(1);
    return row;
}

ThemedLabel* wrapping(const QString& text, ThemeColor color, QWidget* parent)
{
    auto* label = new ThemedLabel(text, color, Theme::font(13), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The sheet starts on the selection only when the organize mode has at least two pages selected;
// otherwise it starts on the whole document. opened_ keeps the initial format while format_
// follows the user's choice.
BatchSheet::BatchSheet(Workspace& s, BatchFormat format, QWidget* parent)
    : Sheet(parent), s_(s), opened_(format), format_(format),
      scope_(s.mode() == Mode::organize && s.selected().size() >= 2 ? Scope::selection : Scope::all)
{
    setWindowTitle(localized("拆分与导出"));
    build();
    // Page count, selection, mode and current page each affect the page list or the scope titles,
    // so a change in one of them while the sheet is open has to run refresh().
    for (auto signal : {&Workspace::pagesChanged, &Workspace::selectedChanged,
                        &Workspace::modeChanged, &Workspace::pageIndexChanged})
        connect(&s_, signal, this, &BatchSheet::refresh);
    // Must follow build(), since refresh() uses the widgets created there.
    refresh();
}

BatchSheet::~BatchSheet()
{
    // The job stops on its own (and removes its staging folder); nothing here waits for it.
    if (job_) {
        // Disconnecting comes before the cancel so that the end of the job can no longer call
        // jobFinished() on a sheet that is being destroyed.
        job_->disconnect(this);
        job_->cancel();
    }
}

void BatchSheet::build()
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(18);
    // Ties the dialog's size to the layout's size hint, so it shrinks and grows as refresh() hides
    // and shows rows.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new ThemedLabel(localized("拆分与导出"), Theme::ink, Theme::font(21, QFont::DemiBold), this);
    column->addWidget(title);

    form_ = new QWidget(this);
    form_->setFixedWidth(kWidth - 2 * kPadding);
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(16);

    formatBox_ = new QComboBox(form_);
    formatBox_->setFont(Theme::font(13));
    for (BatchFormat f : kAllBatchFormats)
        formatBox_->addItem(label(f), int(f));
    // Entries are found by the enum value stored as item data, not by position, so the order of
    // kAllBatchFormats may change freely.
    formatBox_->setCurrentIndex(formatBox_->findData(int(format_)));
    tint(*formatBox_);
    // activated is emitted for user choices only. refresh() can therefore set the index from code
    // without coming back here; the dpi box relies on the same rule.
    connect(formatBox_, &QComboBox::activated, this,
            [this](int index) { setChosenFormat(BatchFormat(formatBox_->itemData(index).toInt())); });
    formLayout->addWidget(formRow(localized("输出"), formatBox_, form_));

    scopePicker_ = new SegmentedPicker(form_);
    connect(scopePicker_, &SegmentedPicker::chosen, this, [this](int value) { setScope(Scope(value)); });
    formLayout->addWidget(formRow(localized("页面"), scopePicker_, form_));

    rangeField_ = new QLineEdit(form_);
    rangeField_->setFont(Theme::font(13));
    rangeField_->setPlaceholderText(localized("例如 1-3, 5"));
    rangeField_->setAccessibleName(localized("指定页码"));
    // textEdited, unlike textChanged, stays silent on setText(), so refresh() can write the field
    // without starting another refresh.
    connect(rangeField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        range_ = text;
        refresh();
    });
    formLayout->addWidget(rangeField_);
    rangeHint_ = new ThemedLabel(localized("请输入有效页码，例如 1-3, 5。"), Theme::pageSelection,
                                 Theme::font(13), form_);
    formLayout->addWidget(rangeHint_);

    stepperRow_ = new QWidget(form_);
    auto* stepper = new QHBoxLayout(stepperRow_);
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(4);
    stepperLabel_ = new ThemedLabel(QString(), Theme::ink, Theme::font(13), stepperRow_);
    // Both buttons may ask for a size outside the limits; setGroupSize() clamps it.
    stepperDown_ = new Action(localized("减少"), QStringLiteral("minus"),
                              [this] { setGroupSize(groupSize_ - 1); }, stepperRow_);
    stepperUp_ = new Action(localized("增加"), QStringLiteral("plus"),
                            [this] { setGroupSize(groupSize_ + 1); }, stepperRow_);
    stepper->addWidget(stepperLabel_);
    stepper->addSpacing(8);
    stepper->addWidget(stepperDown_);
    stepper->addWidget(stepperUp_);
    stepper->addStretch(1);
    formLayout->addWidget(stepperRow_);

    dpiBox_ = new QComboBox(form_);
    dpiBox_->setFont(Theme::font(13));
    // This list has to match the values setDpi() accepts and contain the default of dpi_, or
    // findData() below returns -1 and the box shows no choice.
    for (int dpi : {72, 144, 300})
        dpiBox_->addItem(counted("%lld dpi", dpi), dpi);
    dpiBox_->setCurrentIndex(dpiBox_->findData(dpi_));
    tint(*dpiBox_);
    connect(dpiBox_, &QComboBox::activated, this,
            [this](int index) { setDpi(dpiBox_->itemData(index).toInt()); });
    dpiRow_ = formRow(localized("分辨率"), dpiBox_, form_);
    formLayout->addWidget(dpiRow_);

    note_ = wrapping(QString(), Theme::subtle, form_);
    formLayout->addWidget(note_);
    formLayout->addWidget(wrapping(localized("结果将放入新文件夹，不会覆盖原件。"), Theme::subtle, form_));
    column->addWidget(form_);

    errorLabel_ = wrapping(QString(), Theme::pageSelection, this);
    errorLabel_->setFixedWidth(kWidth - 2 * kPadding);
    column->addWidget(errorLabel_);

    track_ = new ProgressTrack(this);
    track_->setFixedWidth(kWidth - 2 * kPadding);
    column->addWidget(track_);
    column->addWidget(new Line(false, kWidth - 2 * kPadding, 0, this));

    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    spinner_ = new Spinner(this);
    status_ = new ThemedLabel(QString(), Theme::ink, Theme::font(13), this);
    status_->setTabular(true);
    progressText_ = new ThemedLabel(QString(), Theme::subtle, Theme::font(12), this);
    progressText_->setTabular(true);
    cancelButton_ = new SheetButton(localized("取消"), false, this);
    exportButton_ = new SheetButton(localized("选择输出位置…"), true, this);
    connect(cancelButton_, &QAbstractButton::clicked, this, &BatchSheet::reject);
    connect(exportButton_, &QAbstractButton::clicked, this, &BatchSheet::startExport);
    setDefaultButton(exportButton_);
    footer->addWidget(spinner_);
    footer->addWidget(status_);
    footer->addWidget(progressText_);
    footer->addStretch(1);
    footer->addWidget(cancelButton_);
    footer->addWidget(exportButton_);
    column->addLayout(footer);
}

// Works out the list anew on each call, from the current scope and the workspace. An empty list is
// the common sign for "nothing to export": it disables the export button and makes startExport()
// return.
std::vector<int> BatchSheet::pages() const
{
    const int count = s_.count();
    switch (scope_) {
    case Scope::all: {
        // A negative count cast to size_t would ask for an enormous vector, hence the lower bound
        // of 0.
        std::vector<int> all(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            all[std::size_t(i)] = i;
        return all;
    }
    case Scope::selection: {
        // std::set iterates in ascending order without duplicates, so the list needs no sorting.
        const std::set<int> target = s_.targetPages();
        return {target.begin(), target.end()};
    }
    case Scope::range:
        try {
            // parse() reports a bad page list by throwing PaperError. It is turned into an empty
            // list here because half-typed input such as "1-" is normal while the user edits.
            return BatchExport::parse(range_, count);
        } catch (const PaperError&) {
            return {};
        }
    }
    return {};
}

int BatchSheet::maxGroupSize() const
{
    // The lower bound of 1 also keeps std::clamp(size, 1, maxGroupSize()) valid for an empty
    // document; its upper limit must not be below its lower one.
    return std::max(1, s_.count());
}

void BatchSheet::setChosenFormat(BatchFormat format)
{
    format_ = format;
    refresh();
}

void BatchSheet::setScope(Scope scope)
{
    scope_ = scope;
    refresh();
    // The field gets the focus only after refresh() has made it visible.
    if (scope == Scope::range)
        rangeField_->setFocus();
}

void BatchSheet::setRange(const QString& text)
{
    range_ = text;
    refresh();
}

void BatchSheet::setGroupSize(int size)
{
    groupSize_ = std::clamp(size, 1, maxGroupSize());
    refresh();
}

void BatchSheet::setDpi(int dpi)
{
    // Another value leaves dpi_ as it was; the refresh() below then brings the box back in line
    // with it.
    if (dpi == 72 || dpi == 144 || dpi == 300)
        dpi_ = dpi;
    refresh();
}

// Brings the widgets in line with the fields and the workspace. It is safe to call repeatedly,
// because the writes it makes do not trigger the handlers that call it. Apart from clamping
// groupSize_, it changes none of the stored choices.
void BatchSheet::refresh()
{
    const bool running = exporting();
    const std::set<int> target = s_.targetPages();
    std::vector<SegmentedPicker::Item> scopes{{localized("全部页面"), int(Scope::all)}};
    if (!target.empty())
        scopes.push_back({s_.mode() == Mode::organize ? localized("所选页") : localized("当前页"),
                          int(Scope::selection)});
    scopes.push_back({localized("指定页码"), int(Scope::range)});
    // Items are replaced only when they differ. The list is either all/range or
    // all/selection/range, so index 1 exists, and equal sizes leave only the title at index 1 to
    // compare ("所选页" or "当前页").
    if (scopes.size() != scopePicker_->items().size() ||
        scopes[1].title != scopePicker_->items()[1].title)
        scopePicker_->setItems(scopes);
    scopePicker_->setCurrent(int(scope_));

    if (formatBox_->currentData().toInt() != int(format_))
        formatBox_->setCurrentIndex(formatBox_->findData(int(format_)));
    if (dpiBox_->currentData().toInt() != dpi_)
        dpiBox_->setCurrentIndex(dpiBox_->findData(dpi_));
    // setText() moves the cursor to the end, so writing unchanged text during typing would disturb
    // an edit in the middle.
    if (rangeField_->text() != range_)
        rangeField_->setText(range_);

    const std::vector<int> list = pages();
    rangeField_->setVisible(scope_ == Scope::range);
    // The hint waits until something has been typed, so an untouched field shows only its
    // placeholder.
    rangeHint_->setVisible(scope_ == Scope::range && !range_.isEmpty() && list.empty());

    // Pages may have been removed since the size was chosen: with a size of 8 and 5 pages left it
    // drops to 5. This has to precede the label and the button states, which read groupSize_.
    groupSize_ = std::clamp(groupSize_, 1, maxGroupSize());
    stepperRow_->setVisible(format_ == BatchFormat::split);
    stepperLabel_->setText(counted("每 %lld 页生成一份 PDF", groupSize_));
    stepperDown_->setEnabled(groupSize_ > 1);
    stepperUp_->setEnabled(groupSize_ < maxGroupSize());
    dpiRow_->setVisible(format_ == BatchFormat::png || format_ == BatchFormat::jpeg);
    note_->setText(noteFor(format_));
    note_->setVisible(!note_->text().isEmpty());

    errorLabel_->setVisible(errorMessage_.has_value());
    errorLabel_->setText(errorMessage_.value_or(QString()));

    form_->setEnabled(!running);
    // reject() disables the button once a cancel was requested. It comes back only when no job is
    // left, so a refresh during the stop does not re-enable it.
    if (!running)
        cancelButton_->setEnabled(true);
    track_->setVisible(running);
    spinner_->setVisible(running);
    progressText_->setVisible(running && !progressText_->text().isEmpty());
    status_->setText(running ? localized("正在导出…") : counted("已选 %lld 页", qint64(list.size())));
    exportButton_->setEnabled(!running && !list.empty());
    adjustSize();
}

void BatchSheet::showError(const std::optional<QString>& message)
{
    errorMessage_ = message;
    refresh();
}

// Only the last suffix is dropped, so "plan.v2.pdf" gives the base "plan.v2"; a name without a
// suffix is kept whole. The folder is not created here, so the name is free only at the time of
// the check.
QString BatchSheet::outputFolder(const QString& parent, const QString& filename, BatchFormat format)
{
    const QFileInfo file(filename);
    const QString base = file.suffix().isEmpty() ? filename : file.completeBaseName();
    const QString name = base + QStringLiteral(" - ") + rawValue(format);
    const QDir folder(parent);
    QString candidate = folder.filePath(name);
    for (int n = 2; FileManager::exists(candidate); ++n)
        candidate = folder.filePath(name + QLatin1Char(' ') + QString::number(n));
    return candidate;
}

QString BatchSheet::timeLeft(qint64 elapsedMs, int done, int total)
{
    if (done < kPagesBeforeEstimate || done >= total || elapsedMs <= 0)
        return {};
    // Average time per finished page times the pages left: 4 of 10 pages in 8000 ms gives 2 s * 6
    // = 12 s. From 60 s on the result is rounded up to minutes, so 90 s reads as 2.
    const double seconds = double(elapsedMs) / 1000.0 / done * (total - done);
    if (seconds < 60)
        return counted("约剩 %lld 秒", std::max<qint64>(1, qint64(std::ceil(seconds))));
    return counted("约剩 %lld 分钟", qint64(std::ceil(seconds / 60)));
}

void BatchSheet::startExport()
{
    const std::vector<int> list = pages();
    if (list.empty() || exporting())
        return;

    DesktopServices::OpenPanel panel;
    panel.chooseFiles = false;
    panel.chooseFolders = true;
    panel.createFolders = true;
    panel.prompt = localized("导出");
    // The document can change while the chooser is open, and list was made before it. Holding the
    // shared pointer keeps the old session alive, so a new one cannot appear at the same address
    // and pass the comparison.
    const std::shared_ptr<DocumentSession> noted = s_.sharedSession();
    const QUuid revision = s_.revision();
    const std::optional<QStringList> chosen = s_.desktop().runOpenPanel(panel);
    if (!chosen || chosen->isEmpty())
        return;

    std::optional<QByteArray> data;
    // data stays empty when the session or the revision differs, because the page indices may then
    // point to other pages.
    if (s_.sharedSession() == noted && s_.revision() == revision)
        data = s_.document()->dataRepresentation();
    if (!data) {
        showError(localized("文档已更改，请重新确认导出页面。"));
        return;
    }

    BatchExport work;
    work.format = format_;
    work.indices = list;
    work.groupSize = groupSize_;
    work.dpi = dpi_;
    jobFolder_ = outputFolder(chosen->first(), s_.filename(), format_);
    // Stored as a weak pointer, so a long export does not keep a closed document alive.
    jobSession_ = noted;
    job_ = BatchJob::start(std::move(work), std::move(*data), jobFolder_);
    // The signals are connected after the start, which relies on the job delivering them later on
    // the UI thread and not from within start().
    connect(job_, &BatchJob::progressed, this, &BatchSheet::jobProgressed);
    connect(job_, &BatchJob::finished, this, &BatchSheet::jobFinished);
    jobClock_.start();
    track_->setFraction(0);
    progressText_->setText(QString());
    errorMessage_.reset();
    refresh();
}

void BatchSheet::jobProgressed(int done, int total)
{
    // Guards the division below.
    if (total <= 0)
        return;
    track_->setFraction(qreal(done) / total);
    QString text = localized("第 ") + QString::number(done) + QStringLiteral(" / ") +
                   QString::number(total) + localized(" 页");
    const QString left = timeLeft(jobClock_.elapsed(), done, total);
    if (!left.isEmpty())
        text += QStringLiteral(" · ") + left;
    progressText_->setText(text);
    // refresh() hid this label while its text was empty, and it does not run for progress, so the
    // label is shown here.
    progressText_->setVisible(true);
}

void BatchSheet::jobFinished(BatchJob::Outcome outcome, const QString& message)
{
    // Cleared first: the job is deleted only later, so job_ would still be set, and refresh()
    // would go on showing a running export.
    job_ = nullptr;
    progressText_->setText(QString());
    switch (outcome) {
    case BatchJob::Outcome::written:
        refresh();
        // The notice and the closing apply only if the workspace still shows the session that was
        // exported. An expired weak pointer locks to null and so does not match a live session.
        if (jobSession_.lock() == s_.sharedSession()) {
            s_.notify(localized("已导出「") + QFileInfo(jobFolder_).fileName() + localized("」"));
            s_.desktop().revealInFileManager(jobFolder_);
            accept();
            s_.setDocumentTool(std::nullopt);
        }
        return;
    case BatchJob::Outcome::cancelled:
        refresh();
        // Calls the base directly, since the cancellation is complete and the sheet may now close.
        Sheet::reject();
        s_.setDocumentTool(std::nullopt);
        return;
    case BatchJob::Outcome::failed:
        showError(message);
        return;
    }
}

// During an export this only requests the stop and leaves the sheet open; jobFinished() closes it
// once the job reports cancelled. Without a job it closes at once.
void BatchSheet::reject()
{
    if (job_) {
        job_->cancel();
        cancelButton_->setEnabled(false);
        return;
    }
    Sheet::reject();
}

}  // namespace quor
