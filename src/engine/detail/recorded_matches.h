// Internal to the engine: the font lookups' side of FontMatchRecord (engine/font_match_record.h).
// Threading: any thread.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace quor::detail {

struct RecordedMatch {
    std::string file;
    unsigned index = 0;
};

// Whether the program uses the record and it holds: lookups of recorded names need no
// configuration reading.
bool matchRecordHolds();
// The recorded answer for a font name, when the program uses the record and it holds.
std::optional<RecordedMatch> recordedMatch(const QString& name);
// Keeps fontconfig's answer for a name (fontconfig is initialised) when the program uses the
// record, writing the record with a stamp of the configuration in use.
void recordMatch(const QString& name, const RecordedMatch& match);

// The record kept at path, read and checked: its answers when its stamp holds.
std::optional<std::map<QString, RecordedMatch>> readMatchRecord(const QString& path);
// Writes answers to path with a stamp of the configuration fontconfig uses now (it must be
// initialised); false when it cannot be written or some place cannot be recorded.
bool writeMatchRecord(const QString& path, const std::map<QString, RecordedMatch>& answers);

}  // namespace quor::detail
