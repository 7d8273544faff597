/*
 * Rebuilds a CFF program around a new Top DICT, because other FontBBox numbers can change that
 * DICT's length and shift what lies behind it. withFontBBoxHeight() reads the structures through
 * CffData, copies them into a vector indexed by Part, and writes the DICTs with placeholder
 * offsets noted as Patch entries. Once the sizes of the parts give their positions, the patches
 * are filled and the pieces joined in the vector's order. The result is parsed again with
 * readCff() and returned only if its glyph count, charset and keying match the input.
 */
#include "engine/written_text/cff_font_bbox.h"

#include "engine/written_text/cff_data.h"
#include "engine/written_text/cff_reader.h"

#include <cstdint>
#include <limits>

namespace quor::detail {

namespace {

// A DICT operand as the shortest integer encoding.
void putInteger(std::string& out, long v)
{
    if (v >= -107 && v <= 107) {
        out += char(v + 139);
    } else if (v >= 108 && v <= 1131) {
        // 500 becomes 392, that is 1 * 256 + 136, and is written as bytes 248 and 136;
        // CffData::dict() adds the 108 back.
        v -= 108;
        out += char((v >> 8) + 247);
        out += char(v & 0xff);
    } else if (v >= -1131 && v <= -108) {
        // The mirror of the case above: -500 also becomes 392 and is written as 252 and 136.
        v = -v - 108;
        out += char((v >> 8) + 251);
        out += char(v & 0xff);
    } else if (v >= -32768 && v <= 32767) {
        out += char(28);
        out += char((v >> 8) & 0xff);
        out += char(v & 0xff);
    } else {
        // Only the low 32 bits are written, so v must fit in an int32_t.
        out += char(29);
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((uint32_t(v) >> shift) & 0xff);
    }
}

void putOperator(std::string& out, int op)
{
    // Undoes the numbering of CffData::dict(): 1236 is written as 12 and 36.
    if (op >= 1200) {
        out += char(12);
        out += char(op - 1200);
    } else {
        out += char(op);
    }
}

// The structures addressed by absolute offsets, in the order they are laid out.
enum Part : int { Charset, Encoding, FdSelect, CharStrings, FdArray, TopPrivate, FirstFdPrivate };

// A 5-byte offset operand whose value is filled in once the layout is known.
struct Patch {
    size_t at;  // position of the operand's first byte (the 29) in its DICT
    int part;   // the Part (FirstFdPrivate + i for the i-th Font DICT's Private)
};

// Writes a fixed-size offset operand for part and notes where it is.
void putOffset(std::string& out, std::vector<Patch>& patches, int part)
{
    // The position has to be taken before the append, so that it names the 29 and not the byte
    // after the operand.
    patches.push_back({out.size(), part});
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    out += std::string("\x1d\0\0\0\0", 5);
}

// Overwrites the four value bytes after the 29, high byte first. The length of out stays the same,
// so other noted positions remain valid.
void fillOffset(std::string& out, size_t at, size_t value)
{
    for (int k = 0; k < 4; ++k)
        out[at + 1 + size_t(k)] = char((value >> (24 - 8 * k)) & 0xff);
}

std::string makeIndex(const std::vector<std::string>& objects)
{
    // Starts at 1 because the first stored offset is 1; the sum is then the last and largest
    // offset, which decides offSize. Objects of 254 bytes in total need one-byte offsets, 255
    // bytes need two.
    size_t total = 1;
    for (const std::string& o : objects)
        total += o.size();
    unsigned offSize = total <= 0xff ? 1 : total <= 0xffff ? 2 : total <= 0xffffff ? 3 : 4;
    std::string out;
    out += char(objects.size() >> 8);
    out += char(objects.size() & 0xff);
    // An empty INDEX is just its two count bytes, as CffData::index() expects.
    if (objects.empty())
        return out;
    out += char(offSize);
    size_t offset = 1;
    auto putOffsetValue = [&](size_t v) {
        for (int k = int(offSize) - 1; k >= 0; --k)
            out += char((v >> (8 * k)) & 0xff);
    };
    // There is one offset more than there are objects: objects of 3 and 5 bytes give 1, 4 and 9,
    // the last marking the end of the data.
    putOffsetValue(offset);
    for (const std::string& o : objects) {
        offset += o.size();
        putOffsetValue(offset);
    }
    for (const std::string& o : objects)
        out += o;
    return out;
}

// Byte lengths of the structures whose size is implied by their content.
std::optional<size_t> charsetLength(const CffData& r, size_t pos, unsigned glyphs)
{
    if (!r.has(pos, 1))
        return std::nullopt;
    unsigned format = r.u8(pos);
    if (format == 0) {
        // Glyph 0 is not stored, hence the subtraction. glyphs must be at least 1, which the
        // caller ensures by rejecting an empty CharStrings INDEX.
        const size_t length = 1 + 2 * size_t(glyphs - 1);
        return r.has(pos, length) ? std::optional<size_t>(length) : std::nullopt;
    }
    if (format != 1 && format != 2)
        return std::nullopt;
    size_t rangeSize = format == 1 ? 3 : 4;
    size_t p = pos + 1;
    // The number of ranges is not stored, so they are walked until the glyphs are covered. With 10
    // glyphs in format 1 and ranges that have 4 and 3 glyphs left, covered goes 1, 6, 10 and the
    // length is 1 + 2 * 3 = 7.
    for (unsigned covered = 1; covered < glyphs; p += rangeSize) {
        if (!r.has(p, rangeSize))
            return std::nullopt;
        covered += 1 + (format == 1 ? r.u8(p + 2) : r.u16(p + 2));
    }
    return p - pos;
}

std::optional<size_t> encodingLength(const CffData& r, size_t pos)
{
    if (!r.has(pos, 2))
        return std::nullopt;
    // The high bit is not part of the format; it tells that a supplement follows the codes.
    unsigned format = r.u8(pos) & 0x7f;
    size_t length = 0;
    if (format == 0)
        length = 2 + r.u8(pos + 1);
    else if (format == 1)
        length = 2 + 2 * size_t(r.u8(pos + 1));
    else
        return std::nullopt;
    if (r.u8(pos) & 0x80) {
        if (!r.has(pos + length, 1))
            return std::nullopt;
        // A supplement is a count byte and 3 bytes per entry. Format 0 with 5 codes and 2
        // supplements takes 7 + 1 + 6 = 14 bytes.
        length += 1 + 3 * size_t(r.u8(pos + length));
    }
    return r.has(pos, length) ? std::optional<size_t>(length) : std::nullopt;
}

std::optional<size_t> fdSelectLength(const CffData& r, size_t pos, unsigned glyphs)
{
    if (!r.has(pos, 1))
        return std::nullopt;
    size_t length = 0;
    if (r.u8(pos) == 0) {
        length = 1 + size_t(glyphs);
    } else if (r.u8(pos) == 3) {
        if (!r.has(pos, 3))
            return std::nullopt;
        // Three bytes of header, three per range and a two-byte end marker, so two ranges take 11
        // bytes.
        length = 3 + 3 * size_t(r.u16(pos + 1)) + 2;
    } else {
        return std::nullopt;
    }
    return r.has(pos, length) ? std::optional<size_t>(length) : std::nullopt;
}

// The bytes of a Private DICT and of the local Subrs after it. The Subrs offset is relative to
// the DICT's start, so the block moves as one piece.
std::optional<std::string> privateBlock(const CffData& r, const CffDictEntry& entry)
{
    // Negative operands are refused before the casts, which would turn them into huge positions.
    if (entry.operands.size() != 2 || entry.operands[0] < 0 || entry.operands[1] < 0)
        return std::nullopt;
    size_t size = size_t(entry.operands[0]), offset = size_t(entry.operands[1]);
    if (!r.has(offset, size))
        return std::nullopt;
    auto dict = r.dict(offset, offset + size);
    if (!dict)
        return std::nullopt;
    size_t end = offset + size;
    if (const CffDictEntry* subrs = findEntry(*dict, kCffSubrs)) {
        if (subrs->operands.size() != 1 || subrs->operands[0] < long(size))
            return std::nullopt;  // Subrs inside or before the DICT: not a layout kept here
        auto index = r.index(offset + size_t(subrs->operands[0]));
        if (!index)
            return std::nullopt;
        // Bytes lying between the DICT and its Subrs are taken along too, so the relative Subrs
        // offset still holds in the copy.
        end = index->end;
    }
    return std::string(r.bytes(offset, end));
}

// The Private entry with the size as it was and the offset to be filled in.
void putPrivate(std::string& out, std::vector<Patch>& patches, const CffDictEntry& entry, int part)
{
    // The size counts the DICT alone, not the Subrs that privateBlock() appends, and the DICT is
    // copied unchanged. privateBlock() must have accepted the entry first, since the operands are
    // not checked here.
    putInteger(out, entry.operands[0]);
    putOffset(out, patches, part);
    putOperator(out, kCffPrivate);
}

}  // namespace

std::optional<std::string> withFontBBoxHeight(std::string_view cff, long descent, long ascent)
{
    const CffData r(cff);
    // Byte 0 is the major version and byte 2 the header size, which is also the position of the
    // Name INDEX.
    if (!r.has(0, 4) || r.u8(0) != 1 || r.u8(2) < 4)
        return std::nullopt;
    // These INDEXes have no stored positions: each begins where the one before ends, so a failure
    // anywhere in the chain leaves globalSubrs empty.
    auto names = r.index(r.u8(2));
    auto tops = names ? r.index(names->end) : std::nullopt;
    auto strings = tops ? r.index(tops->end) : std::nullopt;
    auto globalSubrs = strings ? r.index(strings->end) : std::nullopt;
    if (!globalSubrs || tops->count != 1)
        return std::nullopt;
    auto top = r.dict(tops->starts[0], tops->starts[1]);
    if (!top)
        return std::nullopt;

    // An absent operator and a malformed one both give nullopt. Where the two must be told apart,
    // as for FDSelect and FDArray, the code below asks findEntry() first.
    auto operand = [&](int op) -> std::optional<size_t> {
        const CffDictEntry* e = findEntry(*top, op);
        if (!e || e->operands.size() != 1 || e->operands[0] < 0)
            return std::nullopt;
        return size_t(e->operands[0]);
    };
    auto charStringsAt = operand(kCffCharStrings);
    auto charStrings = charStringsAt ? r.index(*charStringsAt) : std::nullopt;
    if (!charStrings || charStrings->count == 0)
        return std::nullopt;
    const unsigned glyphs = charStrings->count;

    // Every structure, copied; a missing optional part stays empty.
    std::vector<std::string> parts(FirstFdPrivate);
    parts[CharStrings] = std::string(r.bytes(charStrings->begin, charStrings->end));
    const auto charsetAt = operand(kCffCharset);
    const bool ownCharset = charsetAt && *charsetAt > 2;  // 0..2: predefined charsets
    if (ownCharset) {
        auto length = charsetLength(r, *charsetAt, glyphs);
        if (!length)
            return std::nullopt;
        parts[Charset] = std::string(r.bytes(*charsetAt, *charsetAt + *length));
    }
    const auto encodingAt = operand(kCffEncoding);
    const bool ownEncoding = encodingAt && *encodingAt > 1;  // 0, 1: predefined encodings
    if (ownEncoding) {
        auto length = encodingLength(r, *encodingAt);
        if (!length)
            return std::nullopt;
        parts[Encoding] = std::string(r.bytes(*encodingAt, *encodingAt + *length));
    }
    if (findEntry(*top, kCffFdSelect)) {
        auto at = operand(kCffFdSelect);
        auto length = at ? fdSelectLength(r, *at, glyphs) : std::nullopt;
        if (!length)
            return std::nullopt;
        parts[FdSelect] = std::string(r.bytes(*at, *at + *length));
    }
    if (const CffDictEntry* p = findEntry(*top, kCffPrivate)) {
        auto block = privateBlock(r, *p);
        if (!block)
            return std::nullopt;
        parts[TopPrivate] = std::move(*block);
    }

    // The Font DICTs of a CID-keyed program, each pointing at its own Private DICT.
    std::vector<std::string> fontDicts;
    // Runs parallel to fontDicts: element i holds the patches of Font DICT i.
    std::vector<std::vector<Patch>> fontDictPatches;
    if (findEntry(*top, kCffFdArray)) {
        auto at = operand(kCffFdArray);
        auto fdArray = at ? r.index(*at) : std::nullopt;
        if (!fdArray)
            return std::nullopt;
        for (unsigned i = 0; i < fdArray->count; ++i) {
            auto dict = r.dict(fdArray->starts[i], fdArray->starts[i + 1]);
            if (!dict)
                return std::nullopt;
            std::string out;
            std::vector<Patch> patches;
            for (const CffDictEntry& e : *dict) {
                if (e.op != kCffPrivate) {
                    out += r.bytes(e.begin, e.end);
                    continue;
                }
                auto block = privateBlock(r, e);
                if (!block)
                    return std::nullopt;
                // parts.size() is the index the block gets in the push_back below, so the two
                // lines must keep this order. The first Font DICT's Private lands at index 6,
                // which is FirstFdPrivate.
                putPrivate(out, patches, e, int(parts.size()));
                parts.push_back(std::move(*block));
            }
            fontDicts.push_back(std::move(out));
            fontDictPatches.push_back(std::move(patches));
        }
    }

    // The new Top DICT: offsets as placeholders, FontBBox with the new height.
    std::string topDict;
    std::vector<Patch> topPatches;
    bool wroteBBox = false;
    auto putBBox = [&](long xMin, long xMax) {
        putInteger(topDict, xMin);
        putInteger(topDict, descent);
        putInteger(topDict, xMax);
        putInteger(topDict, ascent);
        putOperator(topDict, kCffFontBBox);
        wroteBBox = true;
    };
    for (const CffDictEntry& e : *top) {
        // Stays -1 for entries whose bytes are copied unchanged. The cases that write their own
        // output use continue, which skips the common write after the switch.
        int part = -1;
        switch (e.op) {
        case kCffFontBBox:
            if (e.operands.size() != 4)
                return std::nullopt;
            putBBox(e.operands[0], e.operands[2]);
            continue;
        case kCffCharset:
            // A predefined charset is a small number and not a position, so its entry must not be
            // patched.
            part = ownCharset ? Charset : -1;
            break;
        case kCffEncoding:
            part = ownEncoding ? Encoding : -1;
            break;
        case kCffCharStrings:
            part = CharStrings;
            break;
        case kCffFdSelect:
            part = FdSelect;
            break;
        case kCffFdArray:
            part = FdArray;
            break;
        case kCffPrivate:
            // Only the first Private entry was copied into parts, so a second one would have no
            // block to point at.
            if (&e != findEntry(*top, kCffPrivate))
                return std::nullopt;  // a second Private DICT: malformed
            putPrivate(topDict, topPatches, e, TopPrivate);
            continue;
        default:
            break;
        }
        if (part < 0) {
            topDict += r.bytes(e.begin, e.end);
        } else {
            putOffset(topDict, topPatches, part);
            putOperator(topDict, e.op);
        }
    }
    // The box goes to the end, which leaves the other entries in their order.
    if (!wroteBBox)
        putBBox(0, 0);

    // Layout: everything up to the Global Subrs, then the parts in order. The FDArray's size
    // does not depend on the offsets it holds, so it can be placed before they are known.
    const std::string head(r.bytes(0, names->end));
    const std::string stringsAndSubrs(r.bytes(strings->begin, globalSubrs->end));
    // The Top DICT already has its final length here, because filling a placeholder does not
    // change its size.
    size_t position = head.size() + makeIndex({topDict}).size() + stringsAndSubrs.size();
    // Built for its length only; the offsets inside are still zero, and the INDEX is made again
    // once they are filled.
    parts[FdArray] = fontDicts.empty() ? std::string() : makeIndex(fontDicts);
    std::vector<size_t> partAt(parts.size(), 0);
    for (size_t k = 0; k < parts.size(); ++k) {
        partAt[k] = position;
        position += parts[k].size();
    }
    // Offsets are read back as signed 32-bit numbers, so a larger program would give negative
    // ones.
    if (position > size_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;

    // Must run before the Top DICT goes into its INDEX below, since makeIndex() copies the bytes.
    for (const Patch& p : topPatches)
        fillOffset(topDict, p.at, partAt[size_t(p.part)]);
    for (size_t i = 0; i < fontDicts.size(); ++i)
        for (const Patch& p : fontDictPatches[i])
            fillOffset(fontDicts[i], p.at, partAt[size_t(p.part)]);
    // The length is the same as at the first build, so the positions in partAt still hold.
    parts[FdArray] = fontDicts.empty() ? std::string() : makeIndex(fontDicts);

    std::string out = head + makeIndex({topDict}) + stringsAndSubrs;
    out.reserve(position);
    for (const std::string& part : parts)
        out += part;

    // The glyphs must still be the same glyphs.
    auto before = readCff(cff);
    auto after = readCff(out);
    // readCff() also fails on some programs that the steps above accept, such as a CID-keyed one
    // with a predefined charset; those give nullopt here.
    if (!before || !after || before->glyphCount != after->glyphCount || before->charset != after->charset ||
        before->cidKeyed != after->cidKeyed)
        return std::nullopt;
    return out;
}

}  // namespace quor::detail
