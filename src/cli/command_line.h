// The arguments of one quor-cli command: positional arguments and options, checked against
// what the command accepts. Options may stand anywhere after the command name, as
// "--name value" or "--name=value"; "--" ends the options, so a file named "--x" can be given.
// "-h" and "--help" ask for the command's help.
// Threading: main thread. Errors: UsageError with a short Chinese message.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <optional>
#include <vector>

namespace quor::cli {

// A wrong command line; the message is shown with the command's synopsis, exit status 2.
class UsageError {
public:
    explicit UsageError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct OptionSpec {
    const char* name;  // without the leading "--"
    bool takesValue;
    bool repeats = false;  // may be given more than once; every value is kept
};

struct Arguments {
    QStringList positional;
    bool help = false;

    bool has(const char* name) const;
    std::optional<QString> value(const char* name) const;
    // Every value of a repeating option, in the order given.
    QStringList values(const char* name) const;

    std::map<QString, QString> options;  // name -> value ("" for a flag; the last one when repeating)
    std::map<QString, QStringList> repeated;  // name -> values of a repeating option
};

// Parses the arguments that follow the command name.
Arguments parseArguments(const QStringList& args, const std::vector<OptionSpec>& accepted);

}  // namespace quor::cli
