/*
 * Splits a command's arguments into positionals and options in one pass, checking each option
 * against the accepted list. Every accepted option is recorded in options, and repeating ones also
 * in repeated, which is where values looks. The lookups therefore differ: values gives an empty
 * list for an option that does not repeat, even when it was given.
 */
#include "cli/command_line.h"

namespace quor::cli {

bool Arguments::has(const char* name) const
{
    return options.contains(QString::fromLatin1(name));
}

std::optional<QString> Arguments::value(const char* name) const
{
    const auto found = options.find(QString::fromLatin1(name));
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

QStringList Arguments::values(const char* name) const
{
    const auto found = repeated.find(QString::fromLatin1(name));
    return found == repeated.end() ? QStringList() : found->second;
}

Arguments parseArguments(const QStringList& args, const std::vector<OptionSpec>& accepted)
{
    Arguments result;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" counts as positional, as does everything after "--", even "--help".
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            result.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            // Parsing goes on after a help request, so a later bad argument still throws.
            result.help = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("未知选项：%1").arg(arg));
        }
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        // Only the first "=" separates: "--set=A=B" has equals at 5, so the name is the 3
        // characters "set" and the value "A=B".
        const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
        const OptionSpec* option = nullptr;
        for (const OptionSpec& candidate : accepted) {
            if (name == QLatin1String(candidate.name)) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            throw UsageError(QStringLiteral("未知选项：--%1").arg(name));
        }
        if (result.options.contains(name) && !option->repeats) {
            throw UsageError(QStringLiteral("选项 --%1 只能给一次。").arg(name));
        }
        QString value;
        if (option->takesValue) {
            if (equals >= 0) {
                value = arg.mid(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken unexamined, even when it starts with a dash, and the
                // index moves past it so it is not parsed again.
                value = args[++i];
            } else {
                throw UsageError(QStringLiteral("选项 --%1 需要一个值。").arg(name));
            }
        } else if (equals >= 0) {
            throw UsageError(QStringLiteral("选项 --%1 不带值。").arg(name));
        }
        // For a repeating option this keeps the last value, while the list below keeps them all in
        // order.
        result.options[name] = value;
        if (option->repeats) {
            result.repeated[name].append(value);
        }
    }
    return result;
}

}  // namespace quor::cli
