/*
 * Turns the two building blocks of a CFF program, object tables and operator lists, into positions
 * within the viewed bytes. index() converts stored offsets to absolute ones, so that its end is
 * where a following structure can be read, and dict() keeps the byte span of an entry so that a
 * caller can copy it verbatim. Since u8() and u16() do no checking, both methods test the range
 * before they read, and a violation gives nullopt instead of a partial result.
 */
#include "engine/written_text/cff_data.h"

#include <cstdint>

namespace quor::detail {

std::optional<CffIndex> CffData::index(size_t pos) const
{
    CffIndex out;
    out.begin = pos;
    if (!has(pos, 2))
        return std::nullopt;
    out.count = u16(pos);
    if (out.count == 0) {
        out.end = pos + 2;
        return out;
    }
    if (!has(pos, 3))
        return std::nullopt;
    unsigned offSize = u8(pos + 2);
    if (offSize < 1 || offSize > 4 || !has(pos + 3, size_t(out.count + 1) * offSize))
        return std::nullopt;
    // Offsets count from the byte before the object data. With pos 100, count 2 and offSize 1 the
    // offsets fill 103 to 105, base is 105 and offset 1 gives 106.
    size_t base = pos + 3 + size_t(out.count + 1) * offSize - 1;
    out.starts.reserve(out.count + 1);
    for (unsigned i = 0; i <= out.count; ++i) {
        size_t v = 0;
        for (unsigned k = 0; k < offSize; ++k)
            v = (v << 8) | u8(pos + 3 + size_t(i) * offSize + k);
        if (v < 1 || (i > 0 && base + v < out.starts.back()))
            return std::nullopt;  // offsets start at 1 and never go back
        out.starts.push_back(base + v);
    }
    out.end = out.starts.back();
    if (out.end > d_.size())
        return std::nullopt;
    return out;
}

std::optional<std::vector<CffDictEntry>> CffData::dict(size_t start, size_t end) const
{
    if (end > d_.size() || start > end)
        return std::nullopt;
    std::vector<CffDictEntry> out;
    CffDictEntry entry;
    entry.begin = start;
    size_t p = start;
    while (p < end) {
        unsigned b = u8(p);
        if (b <= 21) {
            entry.op = int(b);
            if (b == 12) {
                if (p + 1 >= end)
                    return std::nullopt;
                entry.op = 1200 + int(u8(p + 1));
                ++p;
            }
            ++p;
            entry.end = p;
            out.push_back(std::move(entry));
            // The moved-from entry has unspecified contents, so the next one starts from a new
            // object.
            entry = CffDictEntry();
            entry.begin = p;
        } else if (b == 28) {
            if (p + 3 > end)
                return std::nullopt;
            // The cast restores the sign: bytes ff 38 read as 65336 and become -200.
            entry.operands.push_back(int16_t(u16(p + 1)));
            p += 3;
        } else if (b == 29) {
            if (p + 5 > end)
                return std::nullopt;
            entry.operands.push_back(int32_t((uint32_t(u16(p + 1)) << 16) | u16(p + 3)));
            p += 5;
        } else if (b == 30) {
            // Real number: nibbles until 0xf; only its presence matters here.
            ++p;
            bool closed = false;
            while (p < end && !closed) {
                // The end nibble may sit in either half of the byte.
                unsigned n = u8(p++);
                closed = (n & 0x0f) == 0x0f || (n >> 4) == 0x0f;
            }
            if (!closed)
                return std::nullopt;
            entry.operands.push_back(0);
        } else if (b >= 32 && b <= 246) {
            entry.operands.push_back(long(b) - 139);
            p += 1;
        } else if (b >= 247 && b <= 250) {
            if (p + 2 > end)
                return std::nullopt;
            // Covers 108 to 1131: bytes 248 and 136 give 256 + 136 + 108 = 500.
            entry.operands.push_back((long(b) - 247) * 256 + long(u8(p + 1)) + 108);
            p += 2;
        } else if (b >= 251 && b <= 254) {
            if (p + 2 > end)
                return std::nullopt;
            entry.operands.push_back(-(long(b) - 251) * 256 - long(u8(p + 1)) - 108);
            p += 2;
        } else {
            return std::nullopt;
        }
    }
    if (!entry.operands.empty())
        return std::nullopt;  // operands without an operator
    return out;
}

const CffDictEntry* findEntry(const std::vector<CffDictEntry>& dict, int op)
{
    for (const CffDictEntry& e : dict)
        if (e.op == op)
            return &e;
    return nullptr;
}

}  // namespace quor::detail
