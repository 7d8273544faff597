/*
 * Turns a font name into a loaded face and reads the metrics and naming that measuring and
 * embedding text need. A request enters at fontForText, which asks resolveFont for a candidate and
 * tests it against the text. On a cache miss, resolveFont goes through matchFace to pick a file
 * and faceOf to open it with FontFace::load. The name and file maps share one mutex, which
 * resolveFont holds for the whole lookup, so the helpers below it take no lock themselves.
 */
#include "engine/written_text/font_face.h"

#include "engine/detail/fontconfig_ready.h"
#include "engine/detail/recorded_matches.h"
#include "engine/text_metrics.h"
#include "engine/written_text/cff_reader.h"

#include <QList>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>

#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace quor::detail {

namespace {

// Reads a big-endian 16-bit value and checks no bounds, so the caller must know that two bytes are
// there. Going through uint8_t stops a signed char from smearing its sign over the high byte.
// Bytes FF 88 give 65416, which a caller's int16_t cast turns into -120.
uint16_t readU16(const char* p)
{
    return uint16_t((uint8_t(p[0]) << 8) | uint8_t(p[1]));
}

std::string nameEntry(hb_face_t* face, hb_ot_name_id_t id)
{
    hb_language_t english = hb_language_from_string("en", -1);
    // With no buffer the call only reports the length, so an entry is measured first and fetched
    // second. When there is no English entry, the invalid language lets HarfBuzz choose another.
    unsigned size = hb_ot_name_get_utf8(face, id, english, nullptr, nullptr);
    if (size == 0)
        size = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
    if (size == 0)
        return {};
    // One extra byte for the terminator HarfBuzz writes; the final resize cuts it off again.
    std::string out(size + 1, '\0');
    unsigned length = size + 1;
    if (hb_ot_name_get_utf8(face, id, english, &length, out.data()) == 0) {
        // The failed English call has overwritten length, so the buffer size must be set again
        // before the retry.
        length = size + 1;
        hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &length, out.data());
    }
    out.resize(length);
    return out;
}

bool hasTable(hb_face_t* face, hb_tag_t tag)
{
    // HarfBuzz hands back an empty blob, not null, for an absent table, so the length is the test.
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

// Whether the face's CFF table is CID-keyed.
bool cffIsCidKeyed(hb_face_t* face)
{
    hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The view points into the blob, so it must be read before the blob is released. A table that
    // cannot be parsed counts as name-keyed.
    const std::optional<bool> cidKeyed = readCffCidKeyed(std::string_view(data, length));
    hb_blob_destroy(blob);
    return cidKeyed.value_or(false);
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::load(const std::string& file, unsigned index)
{
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob)
        return nullptr;
    // This also refuses data HarfBuzz does not recognise as a font: it counts zero faces, so even
    // index 0 is out of range.
    if (index >= hb_face_count(blob)) {
        hb_blob_destroy(blob);
        return nullptr;
    }
    std::shared_ptr<FontFace> f(new FontFace());
    f->file_ = file;
    f->index_ = index;
    // From here the FontFace owns the blob, so the later early returns need no cleanup of their
    // own: the destructor releases whatever has been set.
    f->blob_ = blob;
    f->face_ = hb_face_create(blob, index);
    hb_face_make_immutable(f->face_);
    f->upem_ = hb_face_get_upem(f->face_);
    if (f->upem_ == 0 || hb_face_get_glyph_count(f->face_) == 0)
        return nullptr;
    f->font_ = hb_font_create(f->face_);
    hb_ot_font_set_funcs(f->font_);
    // Scaling to the em size makes one position unit equal one font unit, which glyphAdvance and
    // the metrics below rely on.
    hb_font_set_scale(f->font_, int(f->upem_), int(f->upem_));
    hb_font_make_immutable(f->font_);

    if (hasTable(f->face_, HB_TAG('C', 'F', 'F', ' ')))
        f->format_ = cffIsCidKeyed(f->face_) ? OutlineFormat::CidKeyedCff : OutlineFormat::NameKeyedCff;
    else if (hasTable(f->face_, HB_TAG('g', 'l', 'y', 'f')))
        f->format_ = OutlineFormat::TrueType;
    else
        return nullptr;  // CFF2, bitmap-only and other faces are not embedded

    std::string family = nameEntry(f->face_, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
    if (family.empty())
        family = nameEntry(f->face_, HB_OT_NAME_ID_FONT_FAMILY);
    f->family_ = QString::fromStdString(family);
    std::string ps = nameEntry(f->face_, HB_OT_NAME_ID_POSTSCRIPT_NAME);
    if (ps.empty())
        ps = family;
    // A PostScript name has no spaces or PDF delimiters.
    std::string clean;
    // Bytes outside ASCII are dropped too, so "Noto Sans CJK SC" becomes "NotoSansCJKSC", while a
    // name wholly in Chinese ends up empty and becomes "Font".
    for (char c : ps)
        if (c > 32 && c < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
            clean += c;
    f->postscriptName_ = clean.empty() ? "Font" : clean;

    hb_position_t v = 0;
    if (hb_ot_metrics_get_position(f->font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v))
        f->ascender_ = v;
    if (hb_ot_metrics_get_position(f->font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v))
        f->descender_ = v;
    if (hb_ot_metrics_get_position(f->font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &v) && v > 0)
        f->capHeight_ = v;
    else
        f->capHeight_ = f->ascender_;

    f->typoAscender_ = f->ascender_;
    f->typoDescender_ = f->descender_;
    hb_blob_t* os2 = hb_face_reference_table(f->face_, HB_TAG('O', 'S', '/', '2'));
    unsigned os2Length = 0;
    const char* o = hb_blob_get_data(os2, &os2Length);
    // The two values sit at offsets 68 and 70, two bytes apiece, so 72 bytes must be present.
    if (os2Length >= 72) {
        const int ascender = int16_t(readU16(o + 68));
        const int descender = int16_t(readU16(o + 70));
        // The pair is taken together or not at all: 880 and -120 pass, while 0 and 0 leave the
        // values copied above.
        if (ascender > 0 && descender <= 0) {
            f->typoAscender_ = ascender;
            f->typoDescender_ = descender;
        }
    }
    hb_blob_destroy(os2);

    hb_blob_t* head = hb_face_reference_table(f->face_, HB_TAG('h', 'e', 'a', 'd'));
    unsigned headLength = 0;
    const char* h = hb_blob_get_data(head, &headLength);
    if (headLength >= 44) {
        // Reads four signed values at offsets 36, 38, 40 and 42, ending at byte 44, the length
        // checked above.
        for (int i = 0; i < 4; ++i)
            f->bbox[i] = int16_t(readU16(h + 36 + 2 * i));
    }
    hb_blob_destroy(head);
    return f;
}

FontFace::~FontFace()
{
    // The HarfBuzz destroy calls ignore null, so a face whose load stopped early is released here
    // as well.
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

int FontFace::glyphAdvance(unsigned glyph) const
{
    return hb_font_get_glyph_h_advance(font_, glyph);
}

unsigned FontFace::glyphForCodepoint(uint32_t codepoint) const
{
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font_, codepoint, &glyph))
        return 0;
    return glyph;
}

namespace {

// byFile lets several names that resolve to one file share a face. byName also keeps null results.
struct FontCache {
    std::mutex mutex;
    std::map<QString, std::shared_ptr<const FontFace>> byName;
    std::map<std::pair<std::string, unsigned>, std::shared_ptr<const FontFace>> byFile;
};

FontCache& cache()
{
    static FontCache instance;
    return instance;
}

// The face of a file, loaded once. Caller holds the cache lock.
std::shared_ptr<const FontFace> faceOf(FontCache& c, const std::string& file, unsigned index)
{
    auto key = std::make_pair(file, index);
    auto found = c.byFile.find(key);
    if (found != c.byFile.end())
        return found->second;
    // A failed load is not stored, so a later request for the same file tries again.
    std::shared_ptr<const FontFace> face = FontFace::load(file, index);
    if (face)
        c.byFile.emplace(key, face);
    return face;
}

// Asks fontconfig for the best face for a family name (or a fontconfig pattern when the name
// holds a ':'), preferring faces that cover Simplified Chinese; the font match record answers
// first when the program uses it. Caller holds the cache lock.
std::shared_ptr<const FontFace> matchFace(FontCache& c, const QString& family)
{
    if (const std::optional<RecordedMatch> recorded = recordedMatch(family))
        if (std::shared_ptr<const FontFace> face = faceOf(c, recorded->file, recorded->index))
            return face;
    if (!fontconfigReady())
        return nullptr;
    QByteArray name = family.toUtf8();
    FcPattern* pattern = nullptr;
    if (name.contains(':')) {
        // A fontconfig pattern such as "Noto Serif CJK SC:style=Bold".
        pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.constData()));
        if (!pattern)
            return nullptr;
    } else {
        pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        // A PostScript-style name ending in a style ("-Regular", "-Bold") asks for that weight.
        FcPatternAddInteger(pattern, FC_WEIGHT,
                            family.endsWith(QLatin1String("-Bold")) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    }
    // Must be set before the substitutions and the match, which take the language into account.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::shared_ptr<const FontFace> face;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to match, so it is copied before that pattern is destroyed.
            const std::string path(reinterpret_cast<const char*>(file));
            face = faceOf(c, path, unsigned(index));
            // Recorded only after the face has loaded, so a file that load refuses never enters
            // the record.
            if (face)
                recordMatch(family, {path, unsigned(index)});
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

}  // namespace

std::shared_ptr<const FontFace> resolveFont(const QString& name)
{
    FontCache& c = cache();
    // The mutex is not recursive: nothing called below may call resolveFont.
    std::lock_guard lock(c.mutex);
    auto found = c.byName.find(name);
    if (found != c.byName.end())
        return found->second;
    std::shared_ptr<const FontFace> face = name.isEmpty() ? nullptr : matchFace(c, name);
    if (!face)
        face = matchFace(c, QStringLiteral("sans-serif"));
    c.byName.emplace(name, face);
    return face;
}

namespace {

bool coversText(const FontFace& face, const QString& text)
{
    // toUcs4 joins surrogate pairs, so a character beyond the basic plane is looked up whole.
    // Empty text counts as covered.
    for (uint32_t cp : text.toUcs4()) {
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0))
            continue;  // control characters are not drawn
        if (face.glyphForCodepoint(cp) == 0)
            return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const FontFace> fontForText(const QString& text, const QString& name)
{
    std::shared_ptr<const FontFace> named = resolveFont(name);
    if (named && coversText(*named, text))
        return named;
    std::shared_ptr<const FontFace> written = resolveFont(QString::fromLatin1(kWrittenFontName));
    // Comparing pointers is enough because faceOf gives one object per file and index; it saves
    // scanning the text again with the same face.
    if (written && written != named && coversText(*written, text))
        return written;
    return named ? named : written;
}

}  // namespace quor::detail
