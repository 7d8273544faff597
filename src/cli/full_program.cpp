#include "cli/full_program.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "engine/program_module.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quor::cli {

int handOnToFullProgram(char** argv)
{
    // The places the modules are looked for: beside this program, ../lib/quor (installed) and
    // the build tree's lib/quor.
    const QStringList candidates = ProgramModule::paths(kFullProgram);
    int error = ENOENT;
    for (const QString& path : candidates) {
        const QByteArray file = QFile::encodeName(path);
        if (::access(file.constData(), X_OK) != 0) {
            continue;
        }
        ::execv(file.constData(), argv);
        error = errno;  // it exists but could not be started: report this one
        break;
    }
    printErr(QStringLiteral("无法启动 %1：%2（查找位置：%3）")
                 .arg(QLatin1String(kFullProgram), QString::fromLocal8Bit(std::strerror(error)),
                      candidates.join(QStringLiteral("、"))));
    return exitFailure;
}

}  // namespace quor::cli
