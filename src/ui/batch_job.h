// BatchJob: one batch export running on its own thread, and the registry of the jobs in
// flight, which the application asks before it quits.
//
// The job writes a snapshot of the document's bytes with BatchExport::write, so it shares
// nothing with the window. Progress and the end are delivered on the UI thread through the
// signals. cancel() returns at once; the export stops at its next check (before every page,
// while text is recognised, before the final move) and removes its hidden staging folder.
// Ownership: a job owns itself: it is deleted (deleteLater) right after finished(), whether
// or not anyone still listens, so a sheet that goes away only cancels it and disconnects.
// Threading: every member is called on the UI thread; the work runs on a std::thread that is
// joined before the job announces its end. Nothing throws.
#pragma once

#include "io/batch_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stop_token>
#include <thread>

namespace quor {

class BatchJob : public QObject {
    Q_OBJECT

public:
    enum class Outcome { written, cancelled, failed };
    Q_ENUM(Outcome)

    // Starts writing the snapshot into the new folder (which must not exist yet).
    static BatchJob* start(BatchExport work, QByteArray data, QString folder);

    const QString& folder() const { return folder_; }
    // Asks the export to stop; the end is announced as cancelled once it has stopped.
    void cancel();

    // Whether any export is still running (for the application's quit question).
    static bool anyRunning();
    // Cancels every running export and waits until each has stopped and removed its staging
    // folder. For quitting: blocks the UI thread for at most about one page of work.
    static void cancelAllAndWait();

signals:
    // Pages done so far of the total; for a searchable PDF the recognised pages.
    void progressed(int done, int total);
    // The export ended; message is the user-facing failure when failed.
    void finished(BatchJob::Outcome outcome, const QString& message);

private:
    BatchJob(BatchExport work, QByteArray data, QString folder);
    ~BatchJob() override;

    void run();
    void conclude();

    BatchExport work_;
    QByteArray data_;
    QString folder_;
    std::stop_source stop_;
    std::thread thread_;
    // Written by the worker before it posts its end; read on the UI thread after join().
    Outcome outcome_ = Outcome::failed;
    QString message_;
    bool concluded_ = false;
};

}  // namespace quor
