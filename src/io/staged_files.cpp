#include "io/staged_files.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace quor::StagedFiles {

namespace {

std::mutex& listLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& listed()
{
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

Registration::Registration(const QString& path) : path_(QFile::encodeName(path).toStdString())
{
    const std::lock_guard hold(listLock());
    listed().push_back(path_);
}

Registration::~Registration()
{
    const std::lock_guard hold(listLock());
    std::vector<std::string>& paths = listed();
    if (const auto found = std::find(paths.begin(), paths.end(), path_); found != paths.end())
        paths.erase(found);
}

void removeAll() noexcept
{
    try {
        const std::lock_guard hold(listLock());
        for (const std::string& path : listed()) {
            // A writer still running may add a file while the folder is emptied; try again.
            for (int attempt = 0; attempt < 3; ++attempt) {
                std::error_code error;
                std::filesystem::remove_all(path, error);
                if (!error || error == std::errc::no_such_file_or_directory)
                    break;
            }
        }
    } catch (...) {
        // Out of memory on the way out: nothing more can be removed.
    }
}

}  // namespace quor::StagedFiles
