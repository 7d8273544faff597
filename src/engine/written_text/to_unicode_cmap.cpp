/*
 * Builds the CMap as text: a fixed header, blocks of pairs from code to characters in ascending
 * code order, and a fixed trailer. Both sides of a pair are written as groups of four hex digits.
 */
#include "engine/written_text/to_unicode_cmap.h"

#include <vector>

namespace quor::detail {

namespace {

void appendHex16(QByteArray& out, unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(value >> shift) & 0xf]);
}

}  // namespace

QByteArray toUnicodeCMap(const std::map<unsigned, QString>& textForCode)
{
    // Entries with text are collected first because each block states its count before its pairs.
    // The pointers refer to strings in textForCode, which must stay unchanged meanwhile.
    std::vector<std::pair<unsigned, const QString*>> entries;
    for (const auto& [code, text] : textForCode)
        if (!text.isEmpty())
            entries.emplace_back(code, &text);

    QByteArray out;
    out += "/CIDInit /ProcSet findresource begin\n"
           "12 dict begin\n"
           "begincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n"
           "/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries per block.
    for (size_t start = 0; start < entries.size(); start += 100) {
        // The last block takes the remainder: 250 entries give blocks of 100, 100 and 50.
        size_t end = std::min(entries.size(), start + 100);
        out += QByteArray::number(qulonglong(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            out += '<';
            appendHex16(out, entries[i].first);
            out += "> <";
            // Written per UTF-16 unit, so "fi" becomes 00660069 and a character beyond U+FFFF
            // becomes its surrogate pair.
            for (QChar c : *entries[i].second)
                appendHex16(out, c.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

}  // namespace quor::detail
