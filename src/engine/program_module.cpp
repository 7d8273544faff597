/*
 * Finds a module file among a few candidate paths, opens it with dlopen and hands back the table
 * its entry function returns. load stops at the first path that yields a table. One lock covers
 * the search, the loading and the entry call, so threads cannot load a file twice at once; an
 * entry function must not call load, since the mutex is not recursive.
 */
#include "engine/program_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace quor::ProgramModule {

QStringList paths(const char* file)
{
    const QString name = QString::fromUtf8(file);
    QStringList result;
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!executable.isEmpty()) {
        const QString folder = QFileInfo(executable).absolutePath();
        result << QDir(folder).filePath(name) << QDir::cleanPath(folder + QStringLiteral("/../lib/quor/") + name);
    }
#ifdef QUOR_BUILD_MODULE_DIR
    result << QDir(QStringLiteral(QUOR_BUILD_MODULE_DIR)).filePath(name);
#endif
    result.removeDuplicates();
    return result;
}

const void* load(const char* file, const char* entry, bool global)
{
    static std::mutex mutex;
    static std::map<std::string, const void*> loaded;  // file -> table, null when it failed
    std::lock_guard lock(mutex);
    // The file name alone is the key: later calls get the first result, even a failure, whatever
    // entry or global they pass.
    const auto known = loaded.find(file);
    if (known != loaded.end()) {
        return known->second;
    }
    const void* table = nullptr;
    for (const QString& path : paths(file)) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
        if (!handle) {
            continue;
        }
        using Entry = const void* (*)();
        const auto function = reinterpret_cast<Entry>(::dlsym(handle, entry));
        table = function ? function() : nullptr;
        if (table) {
            break;  // stays loaded
        }
        ::dlclose(handle);
    }
    loaded[file] = table;
    return table;
}

}  // namespace quor::ProgramModule
