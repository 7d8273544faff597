// Internal to the engine: the few facts about a bare CFF font program that embedding needs:
// whether it is CID-keyed, how many glyphs it has, and which CID each glyph carries.
// Threading: any thread (pure functions). Errors: nothing throws; malformed data gives an
// empty result.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quor::detail {

struct CffInfo {
    bool cidKeyed = false;       // the Top DICT has a ROS operator
    unsigned glyphCount = 0;     // entries of the CharStrings INDEX
    // For each glyph ID, its CID (CID-keyed fonts) or SID (name-keyed fonts); glyph 0 is 0.
    std::vector<uint16_t> charset;
};

std::optional<CffInfo> readCff(std::string_view cff);
// Only whether the font is CID-keyed, from its Top DICT: a font of tens of thousands of glyphs
// has a CharStrings INDEX and a charset of hundreds of kilobytes that this leaves unread.
std::optional<bool> readCffCidKeyed(std::string_view cff);

}  // namespace quor::detail
