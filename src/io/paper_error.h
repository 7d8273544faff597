// PaperError: the program's one error type. It carries only the complete user-facing message
// in Chinese, already passed through the localisation lookup.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quor {

class PaperError : public std::exception {
public:
    // message: the complete text; it is looked up as a translation key (the Chinese text
    // itself), which gives it back unchanged since no translations are shipped.
    explicit PaperError(const QString& message);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A file-system failure, described as the system describes it (strerror text with the path).
class FileSystemError : public std::exception {
public:
    FileSystemError(const QString& description, int code);
    const QString& message() const { return message_; }
    int code() const { return code_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    int code_;
};

// A background job stopped because it was asked to.
class CancelledError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The localisation lookup: the text is its own key and, with no tables shipped, comes back
// as written.
QString localized(const char* text);
QString localized(const QString& text);

}  // namespace quor
