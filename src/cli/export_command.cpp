// quor-cli export: the batch export into a new folder. The document is opened as the window
// opens it; its serialised bytes are the snapshot handed to BatchExport::write, as the batch
// export sheet does, with the interrupt's stop token as the cancellation and a progress meter
// on standard error. On cancellation or failure the export leaves neither the folder nor its
// hidden staging folder behind.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "cli/interrupt_watch.h"
#include "cli/progress_meter.h"
#include "engine/pdf_document.h"
#include "io/batch_export.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QDir>

#include <optional>

namespace quor::cli {

namespace {

BatchFormat formatOption(const Arguments& args)
{
    static const std::pair<const char*, BatchFormat> names[] = {
        {"split", BatchFormat::split}, {"png", BatchFormat::png},
        {"jpeg", BatchFormat::jpeg},   {"text", BatchFormat::text},
        {"ocr", BatchFormat::searchable}, {"compress", BatchFormat::compress},
    };
    const std::optional<QString> value = args.value("format");
    if (!value) {
        throw UsageError(QStringLiteral("缺少 --format。"));
    }
    for (const auto& [name, format] : names) {
        if (*value == QLatin1String(name)) {
            return format;
        }
    }
    throw UsageError(QStringLiteral("--format 只能是 split、png、jpeg、text、ocr 或 compress。"));
}

int groupOption(const Arguments& args, BatchFormat format)
{
    const std::optional<QString> value = args.value("group");
    if (!value) {
        return 1;
    }
    if (format != BatchFormat::split) {
        throw UsageError(QStringLiteral("--group 只用于 split 格式。"));
    }
    bool ok = false;
    const int group = value->trimmed().toInt(&ok);
    if (!ok || group < 1) {
        throw UsageError(QStringLiteral("--group 必须是不小于 1 的整数。"));
    }
    return group;
}

int dpiOption(const Arguments& args, BatchFormat format)
{
    const std::optional<QString> value = args.value("dpi");
    if (!value) {
        return 144;
    }
    if (format != BatchFormat::png && format != BatchFormat::jpeg) {
        throw UsageError(QStringLiteral("--dpi 只用于 png 和 jpeg 格式。"));
    }
    for (const int dpi : {72, 144, 300}) {
        if (*value == QString::number(dpi)) {
            return dpi;
        }
    }
    throw UsageError(QStringLiteral("--dpi 只能是 72、144 或 300。"));
}

}  // namespace

int runExport(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"FILE", "FOLDER"});
    const QString& folder = args.positional[1];
    BatchExport job;
    job.format = formatOption(args);
    job.groupSize = groupOption(args, job.format);
    job.dpi = dpiOption(args, job.format);

    const std::unique_ptr<DocumentSession> session = openSession(args.positional[0]);
    job.indices = pageIndices(args, int(session->pages().size()));
    const std::optional<QByteArray> snapshot = session->document()->dataRepresentation();
    if (!snapshot) {
        throw PaperError(QStringLiteral("无法导出选中的页面。"));
    }
    stopIfInterrupted(context);

    ProgressMeter meter(QStringLiteral("正在导出"));
    if (job.format == BatchFormat::searchable) {
        // Recognition reports each page as it is recognised: seconds a page.
        meter.note(QStringLiteral("正在识别文字…"));
    }
    job.write(*snapshot, folder, context.interrupt.token(),
              [&](int done, int total) { meter.update(done, total); });
    meter.finish();
    printOut(localized("已导出「") + fileName(QDir::cleanPath(folder)) + localized("」"));
    return exitSuccess;
}

}  // namespace quor::cli
