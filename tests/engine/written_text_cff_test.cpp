// Giving a bare CFF font program a new FontBBox height: on whole system fonts (a CID-keyed CJK
// face with many Font DICTs, a name-keyed Latin face) every glyph program, subroutine, charset,
// FD selection and Private DICT must come out byte for byte as it went in, with only the
// FontBBox's vertical extent changed; damaged programs are refused, never read past their end.
#include "engine/written_text/cff_data.h"
#include "engine/written_text/cff_font_bbox.h"
#include "engine/written_text/cff_reader.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quor::detail {
namespace {

// The 'CFF ' table of the face fontconfig gives for family; empty when there is none.
std::string cffTableOf(const QString& family)
{
    QProcess match;
    match.start("fc-match", {"-f", "%{file}\n%{index}", family});
    if (!match.waitForFinished(30000))
        return {};
    const QStringList found = QString::fromUtf8(match.readAllStandardOutput()).split('\n');
    if (found.size() != 2)
        return {};
    QFile file(found[0]);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray font = file.readAll();
    const CffData d(std::string_view(font.constData(), size_t(font.size())));
    auto u32 = [&](size_t p) { return size_t(d.u16(p)) << 16 | d.u16(p + 2); };
    size_t directory = 0;
    if (font.startsWith("ttcf"))
        directory = u32(12 + 4 * size_t(found[1].toUInt()));
    for (unsigned t = 0; t < d.u16(directory + 4); ++t) {
        const size_t record = directory + 12 + 16 * size_t(t);
        if (font.mid(qsizetype(record), 4) == "CFF ")
            return font.mid(qsizetype(u32(record + 8)), qsizetype(u32(record + 12))).toStdString();
    }
    return {};
}

// The parts of a program that must survive a rewrite, by name, and its FontBBox.
struct Parts {
    std::map<std::string, std::string> bytes;
    std::vector<long> bbox;
};

Parts partsOf(std::string_view cff)
{
    Parts out;
    const CffData d(cff);
    auto names = d.index(d.u8(2)).value();
    auto tops = d.index(names.end).value();
    auto strings = d.index(tops.end).value();
    auto globalSubrs = d.index(strings.end).value();
    out.bytes["names, strings, global subrs"] =
        std::string(d.bytes(0, names.end)) + std::string(d.bytes(strings.begin, globalSubrs.end));
    const std::vector<CffDictEntry> top = d.dict(tops.starts[0], tops.starts[1]).value();

    auto privateOf = [&](const CffDictEntry& e, const std::string& name) {
        const size_t at = size_t(e.operands.at(1)), size = size_t(e.operands.at(0));
        out.bytes[name] = std::string(d.bytes(at, at + size));
        const std::vector<CffDictEntry> dict = d.dict(at, at + size).value();
        if (const CffDictEntry* subrs = findEntry(dict, kCffSubrs)) {
            auto index = d.index(at + size_t(subrs->operands[0])).value();
            out.bytes[name + " subrs"] = std::string(d.bytes(index.begin, index.end));
        }
    };
    std::string kept;  // Top DICT entries that hold no offset, in order
    for (const CffDictEntry& e : top) {
        if (e.op == kCffFontBBox)
            out.bbox = e.operands;
        else if (e.op == kCffCharStrings || e.op == kCffCharset || e.op == kCffFdArray || e.op == kCffFdSelect ||
                 e.op == kCffEncoding)
            kept += "@" + std::to_string(e.op);
        else if (e.op == kCffPrivate)
            privateOf(e, "private");
        else
            kept += d.bytes(e.begin, e.end);
    }
    out.bytes["top dict"] = kept;

    auto charStrings = d.index(size_t(findEntry(top, kCffCharStrings)->operands.at(0))).value();
    out.bytes["charstrings"] = std::string(d.bytes(charStrings.begin, charStrings.end));
    const CffInfo info = readCff(cff).value();
    out.bytes["charset"] = std::string(reinterpret_cast<const char*>(info.charset.data()), info.charset.size() * 2);
    if (const CffDictEntry* fdArray = findEntry(top, kCffFdArray)) {
        auto fds = d.index(size_t(fdArray->operands.at(0))).value();
        for (unsigned i = 0; i < fds.count; ++i) {
            const std::string name = "font dict " + std::to_string(i);
            const std::vector<CffDictEntry> fontDict = d.dict(fds.starts[i], fds.starts[i + 1]).value();
            for (const CffDictEntry& e : fontDict) {
                if (e.op == kCffPrivate)
                    privateOf(e, name + " private");
                else
                    out.bytes[name] += d.bytes(e.begin, e.end);
            }
        }
        const size_t select = size_t(findEntry(top, kCffFdSelect)->operands[0]);
        EXPECT_EQ(d.u8(select), 3u) << "FDSelect format";
        out.bytes["fd select"] = std::string(d.bytes(select, select + 5 + 3 * size_t(d.u16(select + 1))));
    }
    return out;
}

TEST(WrittenTextCff, NewFontBBoxHeightKeepsEverythingElse)
{
    struct Case {
        QString family;
        bool cidKeyed;
        size_t fontDicts;  // at least this many
    };
    const std::vector<Case> cases = {{QStringLiteral("Noto Sans CJK SC"), true, 10},
                                     {QStringLiteral("Nimbus Sans"), false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        const std::string cff = cffTableOf(c.family);
        ASSERT_FALSE(cff.empty());
        auto rewritten = withFontBBoxHeight(cff, -120, 880);
        ASSERT_TRUE(rewritten);
        const CffInfo info = *readCff(*rewritten);
        EXPECT_EQ(info.cidKeyed, c.cidKeyed);
        // Read from the Top DICT alone, as a face is loaded, the answer is the same.
        EXPECT_EQ(readCffCidKeyed(cff), std::optional<bool>(c.cidKeyed));
        EXPECT_EQ(readCffCidKeyed(cff.substr(0, 3)), std::nullopt);

        const Parts before = partsOf(cff);
        const Parts after = partsOf(*rewritten);
        ASSERT_EQ(before.bbox.size(), 4u);
        EXPECT_EQ(after.bbox, (std::vector<long>{before.bbox[0], -120, before.bbox[2], 880}));
        size_t fontDicts = 0;
        for (const auto& [name, bytes] : before.bytes) {
            fontDicts += name.starts_with("font dict") && !name.ends_with("private") && !name.ends_with("subrs");
            ASSERT_TRUE(after.bytes.count(name)) << name;
            EXPECT_TRUE(after.bytes.at(name) == bytes) << name << " changed";
        }
        EXPECT_EQ(after.bytes.size(), before.bytes.size());
        EXPECT_GE(fontDicts, c.fontDicts);
        EXPECT_EQ(fontDicts > 0, c.cidKeyed);
        // Once more gives the same program: nothing drifts.
        EXPECT_TRUE(withFontBBoxHeight(*rewritten, -120, 880) == *rewritten);
    }
}

TEST(WrittenTextCff, DamagedProgramsAreRefused)
{
    const std::string cff = cffTableOf(QStringLiteral("Nimbus Sans"));
    ASSERT_FALSE(cff.empty());
    // Cut anywhere: in the header, the INDEXes, the Top DICT, the charset, the glyphs, the
    // local subroutines.
    for (size_t cut : {size_t(0), size_t(3), size_t(10), size_t(40), size_t(200), size_t(1000), cff.size() / 2,
                       cff.size() - 100})
        EXPECT_FALSE(withFontBBoxHeight(std::string_view(cff).substr(0, cut), -120, 880)) << "cut at " << cut;
    // Any byte of the header, Name INDEX and Top DICT changed: refused, or a program whose
    // glyphs still read back.
    const CffData d(cff);
    const size_t topEnd = d.index(d.index(d.u8(2))->end)->end;
    for (size_t at = 0; at < topEnd; ++at) {
        for (char value : {char(0x00), char(0x1d), char(0xff)}) {
            std::string damaged = cff;
            damaged[at] = value;
            if (auto out = withFontBBoxHeight(damaged, -120, 880)) {
                EXPECT_TRUE(readCff(*out)) << "byte " << at;
            }
        }
    }
}

}  // namespace
}  // namespace quor::detail
