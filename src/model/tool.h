// Tool: the tools of the tool rail, also the kind of content a listed annotation is made
// with. Each has a fixed raw value (its Chinese title before the localisation lookup), a
// symbol (an icon name of the program's icon table) and a one-line hint for the active tool.
// Threading: any thread. Nothing throws.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quor {

enum class Tool { textSelect, highlight, underline, note, box, text, date, sign, check };

// Every case, in declaration order.
inline constexpr std::array<Tool, 9> kAllTools = {
    Tool::textSelect, Tool::highlight, Tool::underline, Tool::note, Tool::box,
    Tool::text,       Tool::date,      Tool::sign,      Tool::check};

QString rawValue(Tool tool);
// The raw value passed through the localisation lookup.
QString title(Tool tool);
QString symbol(Tool tool);
QString hint(Tool tool);
// The tool whose raw value is exactly raw; nullopt for any other string.
std::optional<Tool> toolFromRawValue(const QString& raw);

}  // namespace quor
