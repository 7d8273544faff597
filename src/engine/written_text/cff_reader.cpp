/*
 * Finds the Top DICT of a CFF program and derives a few facts from it, reading through CffData.
 * Both public functions start with topDict(), which steps from the header over the Name INDEX to
 * the first Top DICT. readCffCidKeyed() stops there, while readCff() goes on to the CharStrings
 * INDEX, whose count sets the size of the charset table and ends the loops that fill it.
 */
#include "engine/written_text/cff_reader.h"

#include "engine/written_text/cff_data.h"

namespace quor::detail {

namespace {

// The first Top DICT, after the header and the Name INDEX.
std::optional<std::vector<CffDictEntry>> topDict(const CffData& r)
{
    // Ensures that the header size in byte 2 can be read.
    if (!r.has(0, 4) || r.u8(0) != 1)
        return std::nullopt;
    auto names = r.index(r.u8(2));
    if (!names)
        return std::nullopt;
    auto tops = r.index(names->end);
    if (!tops || tops->count < 1)
        return std::nullopt;
    return r.dict(tops->starts[0], tops->starts[1]);
}

}  // namespace

std::optional<bool> readCffCidKeyed(std::string_view cff)
{
    const auto top = topDict(CffData(cff));
    if (!top)
        return std::nullopt;
    return findEntry(*top, kCffRos) != nullptr;
}

std::optional<CffInfo> readCff(std::string_view cff)
{
    CffData r(cff);
    auto top = topDict(r);
    if (!top)
        return std::nullopt;

    CffInfo info;
    info.cidKeyed = findEntry(*top, kCffRos) != nullptr;
    const CffDictEntry* charStrings = findEntry(*top, kCffCharStrings);
    if (!charStrings || charStrings->operands.size() != 1 || charStrings->operands[0] < 0)
        return std::nullopt;
    auto glyphs = r.index(size_t(charStrings->operands[0]));
    if (!glyphs || glyphs->count == 0)
        return std::nullopt;
    info.glyphCount = glyphs->count;

    // The loops below start at glyph 1, so glyph 0 keeps this 0.
    info.charset.assign(info.glyphCount, 0);
    // Without a charset entry the offset stays 0, which is a predefined charset.
    long charsetOffset = 0;
    if (const CffDictEntry* cs = findEntry(*top, kCffCharset); cs && cs->operands.size() == 1)
        charsetOffset = cs->operands[0];
    if (charsetOffset <= 2) {
        // Predefined charsets (ISOAdobe, Expert, ExpertSubset): only name-keyed fonts use
        // them; identity is the right answer for ISOAdobe and harmless for the rest.
        if (info.cidKeyed)
            return std::nullopt;
        for (unsigned g = 0; g < info.glyphCount; ++g)
            info.charset[g] = uint16_t(g);
        return info;
    }
    size_t p = size_t(charsetOffset);
    if (!r.has(p, 1))
        return std::nullopt;
    unsigned format = r.u8(p++);
    unsigned g = 1;
    if (format == 0) {
        for (; g < info.glyphCount; ++g, p += 2) {
            if (!r.has(p, 2))
                return std::nullopt;
            info.charset[g] = uint16_t(r.u16(p));
        }
    } else if (format == 1 || format == 2) {
        size_t rangeSize = format == 1 ? 3 : 4;
        while (g < info.glyphCount) {
            if (!r.has(p, rangeSize))
                return std::nullopt;
            unsigned first = r.u16(p);
            unsigned left = format == 1 ? r.u8(p + 2) : r.u16(p + 2);
            p += rangeSize;
            // A range may reach past the last glyph, so both limits are needed. With g at 1, first
            // 100 and left 3, glyphs 1 to 4 get 100 to 103.
            for (unsigned k = 0; k <= left && g < info.glyphCount; ++k, ++g)
                info.charset[g] = uint16_t(first + k);
        }
    } else {
        return std::nullopt;
    }
    return info;
}

}  // namespace quor::detail
