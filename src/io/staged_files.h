// StagedFiles: the hidden temporary files and folders that writes in progress put beside
// their targets (a copy's temporary file, a batch export's staging folder), listed so that a
// process which has to end before the write can unwind (the command-line client after an
// interrupt that arrived in the middle of a long engine call) still removes them on its way
// out. The writers remove their own paths as usual; the list only matters for such an exit.
// Threading: any thread; the list is guarded by a mutex. Errors: Registration throws only
// std::bad_alloc; removeAll() never throws.
#pragma once

#include <QString>

#include <string>

namespace quor::StagedFiles {

// Lists a path for as long as the registration lives. Register a path before creating it,
// so that there is no moment when it exists unlisted.
class Registration {
public:
    explicit Registration(const QString& path);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::string path_;
};

// Removes every listed path that exists (a folder with everything in it). For the last moments
// of a process: another thread may still be writing into a listed folder.
void removeAll() noexcept;

}  // namespace quor::StagedFiles
