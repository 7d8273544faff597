#include "engine/written_text/cff_reader.h"

#include <map>

namespace quor::detail {

namespace {

class Reader {
public:
    explicit Reader(std::string_view data) : d_(data) {}

    bool has(size_t pos, size_t n) const { return pos <= d_.size() && n <= d_.size() - pos; }
    unsigned u8(size_t pos) const { return uint8_t(d_[pos]); }
    unsigned u16(size_t pos) const { return (u8(pos) << 8) | u8(pos + 1); }

    struct Index {
        unsigned count = 0;
        size_t end = 0;                    // first byte after the INDEX
        std::vector<size_t> starts;        // absolute offsets, count + 1 entries
    };

    std::optional<Index> index(size_t pos) const
    {
        Index out;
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
        size_t base = pos + 3 + size_t(out.count + 1) * offSize - 1;
        out.starts.reserve(out.count + 1);
        for (unsigned i = 0; i <= out.count; ++i) {
            size_t v = 0;
            for (unsigned k = 0; k < offSize; ++k)
                v = (v << 8) | u8(pos + 3 + size_t(i) * offSize + k);
            out.starts.push_back(base + v);
        }
        out.end = out.starts.back();
        if (out.end > d_.size())
            return std::nullopt;
        return out;
    }

    // Operator (12 x as 1200 + x) to its operands, integer parts only.
    std::optional<std::map<int, std::vector<long>>> dict(size_t start, size_t end) const
    {
        std::map<int, std::vector<long>> out;
        std::vector<long> operands;
        size_t p = start;
        while (p < end) {
            unsigned b = u8(p);
            if (b <= 21) {
                int op = int(b);
                if (b == 12) {
                    if (p + 1 >= end)
                        return std::nullopt;
                    op = 1200 + int(u8(p + 1));
                    ++p;
                }
                ++p;
                out[op] = operands;
                operands.clear();
            } else if (b == 28) {
                if (p + 3 > end)
                    return std::nullopt;
                operands.push_back(int16_t(u16(p + 1)));
                p += 3;
            } else if (b == 29) {
                if (p + 5 > end)
                    return std::nullopt;
                operands.push_back(int32_t((u16(p + 1) << 16) | u16(p + 3)));
                p += 5;
            } else if (b == 30) {
                // Real number: nibbles until 0xf; only its presence matters here.
                ++p;
                while (p < end) {
                    unsigned n = u8(p++);
                    if ((n & 0x0f) == 0x0f || (n >> 4) == 0x0f)
                        break;
                }
                operands.push_back(0);
            } else if (b >= 32 && b <= 246) {
                operands.push_back(long(b) - 139);
                p += 1;
            } else if (b >= 247 && b <= 250) {
                if (p + 2 > end)
                    return std::nullopt;
                operands.push_back((long(b) - 247) * 256 + long(u8(p + 1)) + 108);
                p += 2;
            } else if (b >= 251 && b <= 254) {
                if (p + 2 > end)
                    return std::nullopt;
                operands.push_back(-(long(b) - 251) * 256 - long(u8(p + 1)) - 108);
                p += 2;
            } else {
                return std::nullopt;
            }
        }
        return out;
    }

private:
    std::string_view d_;
};

}  // namespace

std::optional<CffInfo> readCff(std::string_view cff)
{
    Reader r(cff);
    if (!r.has(0, 4) || r.u8(0) != 1)
        return std::nullopt;
    auto names = r.index(r.u8(2));
    if (!names)
        return std::nullopt;
    auto tops = r.index(names->end);
    if (!tops || tops->count < 1)
        return std::nullopt;
    auto top = r.dict(tops->starts[0], tops->starts[1]);
    if (!top)
        return std::nullopt;

    CffInfo info;
    info.cidKeyed = top->count(1230) > 0;
    auto charStrings = top->find(17);
    if (charStrings == top->end() || charStrings->second.size() != 1)
        return std::nullopt;
    auto glyphs = r.index(size_t(charStrings->second[0]));
    if (!glyphs || glyphs->count == 0)
        return std::nullopt;
    info.glyphCount = glyphs->count;

    info.charset.assign(info.glyphCount, 0);
    long charsetOffset = 0;
    if (auto cs = top->find(15); cs != top->end() && cs->second.size() == 1)
        charsetOffset = cs->second[0];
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
            for (unsigned k = 0; k <= left && g < info.glyphCount; ++k, ++g)
                info.charset[g] = uint16_t(first + k);
        }
    } else {
        return std::nullopt;
    }
    return info;
}

}  // namespace quor::detail
