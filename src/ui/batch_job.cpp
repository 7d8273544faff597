#include "ui/batch_job.h"

#include "io/paper_error.h"

#include <set>
#include <vector>

namespace quor {

namespace {
// The jobs in flight; touched on the UI thread only.
std::set<BatchJob*>& registry()
{
    static std::set<BatchJob*> jobs;
    return jobs;
}
}  // namespace

BatchJob* BatchJob::start(BatchExport work, QByteArray data, QString folder)
{
    auto* job = new BatchJob(std::move(work), std::move(data), std::move(folder));
    registry().insert(job);
    job->thread_ = std::thread([job] { job->run(); });
    return job;
}

BatchJob::BatchJob(BatchExport work, QByteArray data, QString folder)
    : work_(std::move(work)), data_(std::move(data)), folder_(std::move(folder))
{
}

BatchJob::~BatchJob()
{
    stop_.request_stop();
    if (thread_.joinable())
        thread_.join();
    registry().erase(this);
}

void BatchJob::run()
{
    // Progress goes to the UI thread as queued calls; the job outlives its thread (it is only
    // deleted after join), so the target is alive when they are posted.
    const BatchExport::Progress progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { emit progressed(done, total); }, Qt::QueuedConnection);
    };
    try {
        work_.write(data_, folder_, stop_.get_token(), progress);
        outcome_ = Outcome::written;
    } catch (const CancelledError&) {
        outcome_ = Outcome::cancelled;
    } catch (const PaperError& error) {
        outcome_ = Outcome::failed;
        message_ = error.message();
    } catch (const FileSystemError& error) {
        outcome_ = Outcome::failed;
        message_ = error.message();
    } catch (const std::exception& error) {
        outcome_ = Outcome::failed;
        message_ = QString::fromUtf8(error.what());
    } catch (...) {
        outcome_ = Outcome::failed;
        message_ = localized("无法导出选中的页面。");
    }
    data_.clear();
    QMetaObject::invokeMethod(this, [this] { conclude(); }, Qt::QueuedConnection);
}

void BatchJob::cancel()
{
    stop_.request_stop();
}

void BatchJob::conclude()
{
    if (concluded_)
        return;
    concluded_ = true;
    if (thread_.joinable())
        thread_.join();
    registry().erase(this);
    // A cancel that arrived after the last check could not stop a finished export; the
    // folder is then complete and reported as written.
    emit finished(outcome_, message_);
    deleteLater();
}

bool BatchJob::anyRunning()
{
    for (BatchJob* job : registry())
        if (!job->concluded_)
            return true;
    return false;
}

void BatchJob::cancelAllAndWait()
{
    const std::vector<BatchJob*> jobs(registry().begin(), registry().end());
    for (BatchJob* job : jobs)
        job->stop_.request_stop();
    for (BatchJob* job : jobs)
        job->conclude();  // joins the thread, then announces the end
}

}  // namespace quor
