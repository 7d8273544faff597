#include "cli/full_program.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "engine/program_module.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace quor::cli {

int handOnToFullProgram(char** argv)
{
    // Where the modules are looked for: beside this program, ../lib/quor (installed), the
    // build tree's lib/quor.
    const QStringList candidates = ProgramModule::paths(kFullProgram);
    for (const QString& path : candidates) {
        const QByteArray file = QFile::encodeName(path);
        if (::access(file.constData(), X_OK) != 0) {
            continue;
        }
        ::execv(file.constData(), argv);
        // It exists but could not be started (damaged, wrong architecture, no permission).
        printErr(QStringLiteral("无法启动 %1，请重新安装 Quor。").arg(path));
        return exitFailure;
    }
    printErr(QStringLiteral("找不到 %1，请重新安装 Quor。（查找位置：%2）")
                 .arg(QLatin1String(kFullProgram), candidates.join(QStringLiteral("、"))));
    return exitFailure;
}

}  // namespace quor::cli
