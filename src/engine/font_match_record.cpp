#include "engine/font_match_record.h"

#include "engine/detail/recorded_matches.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quor {

namespace {

// Bumped whenever what an answer depends on changes (how a name becomes a pattern).
constexpr const char* kHeader = "quor-font-matches\t1";

// The environment fontconfig reads (its own variables, the places it derives from HOME and
// XDG_*, the locale that gives the default language).
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG",
                                        "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                        "LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"};

// key -> value: "fontconfig" its version, "env NAME" a variable ("-" unset, "=" and the value
// set), "path PATH" the state of a file or folder ("-" for none).
using Stamp = std::map<std::string, std::string>;

std::string pathState(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(st.st_mode & S_IFMT) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
        std::to_string(st.st_mtim.tv_nsec) + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_ino) + ' ' +
        std::to_string(st.st_dev);
}

bool recordable(const std::string& text)
{
    return text.find_first_of("\t\n") == std::string::npos;
}

std::string home()
{
    const char* value = std::getenv("HOME");
    return value ? value : "";
}

std::string xdg(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    return home() + fallback;
}

// The places of the user's own configuration and fonts that fontconfig's usual configuration
// includes when they exist: a record made while they were missing no longer holds once one
// appears.
std::vector<std::string> userPlaces()
{
    const std::string config = xdg("XDG_CONFIG_HOME", "/.config") + "/fontconfig";
    return {config, config + "/fonts.conf", config + "/conf.d", home() + "/.fonts.conf", home() + "/.fonts.conf.d",
            home() + "/.fonts", xdg("XDG_DATA_HOME", "/.local/share") + "/fonts"};
}

void addEnvironment(Stamp& stamp)
{
    stamp["fontconfig"] = std::to_string(FcGetVersion());
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        stamp[std::string("env ") + name] = value ? std::string("=") + value : std::string("-");
    }
}

bool addPath(Stamp& stamp, const std::string& path)
{
    if (path.empty() || !recordable(path))
        return false;
    stamp["path " + path] = pathState(path);
    return true;
}

bool addList(Stamp& stamp, FcStrList* list, bool withFolder)
{
    if (!list)
        return false;
    bool ok = true;
    while (FcChar8* item = FcStrListNext(list)) {
        const std::string path(reinterpret_cast<const char*>(item));
        ok = addPath(stamp, path) && ok;
        if (withFolder) {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos && slash > 0)
                ok = addPath(stamp, path.substr(0, slash)) && ok;
        }
    }
    FcStrListDone(list);
    return ok;
}

struct Record {
    std::mutex mutex;
    bool used = false;
    bool holds = false;
    std::map<QString, detail::RecordedMatch> answers;  // the record's answers and those found since
};

Record& record()
{
    static auto* instance = new Record();  // never destroyed: lookups may run while the program ends
    return *instance;
}

// Reads a record; false when it is missing or malformed.
bool readRecord(const QString& path, Stamp& stamp, std::map<QString, detail::RecordedMatch>& answers)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front() != kHeader)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 4 && parts[0] == "match") {
            bool ok = false;
            const unsigned index = parts[2].toUInt(&ok);
            if (!ok || parts[3].isEmpty())
                return false;
            answers[QString::fromUtf8(parts[1])] = {parts[3].toStdString(), index};
        } else if (parts.size() == 2) {
            stamp[parts[0].toStdString()] = parts[1].toStdString();
        } else {
            return false;
        }
    }
    return !stamp.empty();
}

// Whether every entry of the stamp is as it is now.
bool stampHolds(const Stamp& stamp)
{
    Stamp now;
    addEnvironment(now);
    // The version and every variable must be in the stamp, as they are now.
    for (const auto& [key, value] : now)
        if (!stamp.contains(key) || stamp.at(key) != value)
            return false;
    for (const auto& [key, value] : stamp) {
        if (now.contains(key))
            continue;
        if (!key.starts_with("path ") || pathState(key.substr(5)) != value)
            return false;
    }
    return true;
}

}  // namespace

QString FontMatchRecord::location()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    return cache + QStringLiteral("/quor/fontconfig-matches");
}

bool FontMatchRecord::use()
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    if (r.used)
        return r.holds;
    if (location().isEmpty())
        return false;  // no cache folder (no home): lookups go to fontconfig as without a record
    r.used = true;
    if (auto answers = detail::readMatchRecord(location())) {
        r.holds = true;
        r.answers = std::move(*answers);
    }
    return r.holds;
}

namespace detail {

std::optional<std::map<QString, RecordedMatch>> readMatchRecord(const QString& path)
{
    Stamp stamp;
    std::map<QString, RecordedMatch> answers;
    if (!readRecord(path, stamp, answers) || !stampHolds(stamp))
        return std::nullopt;
    return answers;
}

bool writeMatchRecord(const QString& path, const std::map<QString, RecordedMatch>& answers)
{
    Stamp stamp;
    addEnvironment(stamp);
    bool ok = addList(stamp, FcConfigGetConfigFiles(nullptr), true);
    ok = addList(stamp, FcConfigGetConfigDirs(nullptr), false) && ok;
    ok = addList(stamp, FcConfigGetFontDirs(nullptr), false) && ok;
    for (const std::string& place : userPlaces())
        ok = addPath(stamp, place) && ok;
    for (const auto& [name, answer] : answers)
        ok = addPath(stamp, answer.file) && ok;
    if (!ok)
        return false;
    QByteArray text = QByteArray(kHeader) + '\n';
    for (const auto& [key, value] : stamp)
        text += QByteArray::fromStdString(key) + '\t' + QByteArray::fromStdString(value) + '\n';
    for (const auto& [name, answer] : answers) {
        const QByteArray utf8 = name.toUtf8();
        if (utf8.isEmpty() || utf8.contains('\t') || utf8.contains('\n'))
            continue;
        text += "match\t" + utf8 + '\t' + QByteArray::number(answer.index) + '\t' +
            QByteArray::fromStdString(answer.file) + '\n';
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool matchRecordHolds()
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.used && r.holds;
}

std::optional<RecordedMatch> recordedMatch(const QString& name)
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    if (!r.used || !r.holds)
        return std::nullopt;
    const auto found = r.answers.find(name);
    if (found == r.answers.end())
        return std::nullopt;
    return found->second;
}

void recordMatch(const QString& name, const RecordedMatch& match)
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    if (!r.used || !recordable(match.file))
        return;
    // The record's other answers are kept while it still holds (read again: the configuration
    // may have changed since the program started).
    std::map<QString, RecordedMatch> answers = readMatchRecord(FontMatchRecord::location()).value_or(
        std::map<QString, RecordedMatch>{});
    answers[name] = match;
    if (writeMatchRecord(FontMatchRecord::location(), answers)) {
        r.answers = std::move(answers);
        r.holds = true;
    }
}

}  // namespace detail

}  // namespace quor
