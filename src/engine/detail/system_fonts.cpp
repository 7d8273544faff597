/*
 * Gives MuPDF fonts from the system for Chinese, Japanese and Korean text whose font is not
 * embedded in the document. Three callbacks, registered on a context, each turn what MuPDF knows
 * (a font name, a character collection or a script) into a region and a serif choice. Fontconfig
 * then picks a file for that pair, and the font is built from the file's bytes. Those bytes sit in
 * a process-wide map under its own mutex, while fontconfig work is serialised by another. A null
 * font from a callback tells MuPDF that nothing suitable was found here.
 */
#include "engine/detail/system_fonts.h"

#include "engine/detail/fontconfig_ready.h"
#include "engine/detail/guard.h"

extern "C" {
#include <mupdf/ucdn.h>
}
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace quor::detail {

namespace {

// SimplifiedChinese is the default: the switches below fall back to it when no other region
// applies.
enum class Region { SimplifiedChinese, TraditionalChinese, Japanese, Korean };

// The result of a lookup, holding its own copy of the path. When found is false the other fields
// mean nothing, and loadFont returns null without looking at them.
struct FontFile {
    std::array<char, 1024> path{};
    int index = 0;
    bool found = false;
};

// The family is only a preference put into the pattern. Fontconfig may answer with another one,
// which is why matchFont checks the glyphs and not the family name.
const char* familyFor(Region region, bool serif)
{
    switch (region) {
    case Region::TraditionalChinese: return serif ? "Noto Serif CJK TC" : "Noto Sans CJK TC";
    case Region::Japanese: return serif ? "Noto Serif CJK JP" : "Noto Sans CJK JP";
    case Region::Korean: return serif ? "Noto Serif CJK KR" : "Noto Sans CJK KR";
    case Region::SimplifiedChinese: break;
    }
    return serif ? "Noto Serif CJK SC" : "Noto Sans CJK SC";
}

const char* languageFor(Region region)
{
    switch (region) {
    case Region::TraditionalChinese: return "zh-tw";
    case Region::Japanese: return "ja";
    case Region::Korean: return "ko";
    case Region::SimplifiedChinese: break;
    }
    return "zh-cn";
}

// fontconfig's best match for the family and language, accepted only when it has glyphs
// for the region's script (fontconfig always answers with something).
FontFile matchFont(Region region, bool serif)
{
    FontFile result;
    static std::mutex fontconfigMutex;
    std::lock_guard lock(fontconfigMutex);
    if (!fontconfigReady())
        return result;
    // The pattern is owned here and must be destroyed on every path once the match is made. Adding
    // the language set copies it, so langs can be destroyed straight after.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(familyFor(region, serif)));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(languageFor(region)));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // Both substitutions have to run before FcFontMatch: the first applies the user's
    // configuration rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult matched = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &matched);
    FcPatternDestroy(pattern);
    if (!font)
        return result;
    // One character stands for the script: a Hangul syllable for Korean, a Han character for the
    // other three regions.
    const FcChar32 probe = region == Region::Korean ? 0xAC00 : 0x4E2D;
    FcCharSet* charset = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // charset and file point into font, so the path has to be copied before font is destroyed. The
    // strict length test leaves room for the terminator: with 1024 bytes, a path of up to 1023 is
    // copied and a longer one counts as not found.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch
        && FcCharSetHasChar(charset, probe)
        && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file
        && std::strlen(reinterpret_cast<const char*>(file)) < result.path.size()) {
        // If the property is missing, index stays 0, the first face in the file.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        std::strcpy(result.path.data(), reinterpret_cast<const char*>(file));
        result.index = index;
        result.found = true;
    }
    FcPatternDestroy(font);
    return result;
}

// A serif request that finds nothing is tried again as sans, since readable text in another style
// beats missing glyphs. A sans request has no second try.
FontFile findCjkFont(Region region, bool serif)
{
    FontFile file = matchFont(region, serif);
    if (!file.found && serif)
        file = matchFont(region, false);
    return file;
}

// The bytes of font files, read once: a CJK collection is tens of megabytes. They live as
// long as the process (the map is never destroyed, so they stay reachable to the end).
std::mutex bufferMutex;
std::map<std::string, fz_buffer*>& fileBuffers()
{
    static auto* buffers = new std::map<std::string, fz_buffer*>();
    return *buffers;
}

// Returns a new reference, which the caller must drop, or null when the path has not been read
// yet.
fz_buffer* cachedBuffer(fz_context* ctx, const char* path)
{
    std::lock_guard lock(bufferMutex);
    auto found = fileBuffers().find(path);
    return found == fileBuffers().end() ? nullptr : fz_keep_buffer(ctx, found->second);
}

// Takes over the caller's reference to buffer and hands back a new one. If another thread stored
// the same path first, emplace leaves that entry alone, the buffer passed in is dropped and the
// stored one is returned.
fz_buffer* rememberBuffer(fz_context* ctx, const char* path, fz_buffer* buffer)
{
    std::lock_guard lock(bufferMutex);
    auto [entry, inserted] = fileBuffers().emplace(path, buffer);
    if (!inserted) {
        fz_drop_buffer(ctx, buffer);
        return fz_keep_buffer(ctx, entry->second);
    }
    return fz_keep_buffer(ctx, buffer);
}

// The mutex is not held while the file is read, so two threads may read the same file at once;
// rememberBuffer keeps one copy. A failed read is not remembered, and the next request tries
// again.
fz_buffer* fileBuffer(fz_context* ctx, const char* path)
{
    if (fz_buffer* buffer = cachedBuffer(ctx, path))
        return buffer;
    fz_buffer* read = nullptr;
    if (!attempt(ctx, [&] { read = fz_read_file(ctx, path); }) || !read)
        return nullptr;
    return rememberBuffer(ctx, path, read);
}

fz_font* loadFont(fz_context* ctx, const FontFile& file)
{
    if (!file.found)
        return nullptr;
    fz_buffer* buffer = fileBuffer(ctx, file.path.data());
    if (!buffer)
        return nullptr;
    fz_font* font = nullptr;
    attempt(ctx, [&] { font = fz_new_font_from_buffer(ctx, nullptr, buffer, file.index, 0); });
    // The font holds its own reference to the buffer, so this one is dropped whether or not the
    // font was made.
    fz_drop_buffer(ctx, buffer);
    return font;
}

Region regionForOrdering(int ordering)
{
    switch (ordering) {
    case FZ_ADOBE_CNS: return Region::TraditionalChinese;
    case FZ_ADOBE_JAPAN: return Region::Japanese;
    case FZ_ADOBE_KOREA: return Region::Korean;
    default: return Region::SimplifiedChinese;
    }
}

// A PDF font name reduced to lower-case letters and digits, without a subset tag
// ("ABCDEF+") and without a style suffix (",Bold", "-Bold").
std::string plainName(const char* name)
{
    // For example, "ABCDEF+SimSun,Bold" loses its first seven characters, then everything from the
    // comma, and ends as "simsun".
    std::string text(name);
    if (text.size() > 7 && text[6] == '+')
        text.erase(0, 7);
    if (auto cut = text.find_first_of(",-"); cut != std::string::npos)
        text.erase(cut);
    std::string plain;
    // The unsigned type matters: std::isalnum and std::tolower are undefined for negative values.
    // Bytes from 0x80 up are kept because loadNamedFont looks for them.
    for (unsigned char c : text)
        if (std::isalnum(c) || c >= 0x80)
            plain.push_back(static_cast<char>(std::tolower(c)));
    return plain;
}

// A prefix is compared with the output of plainName, so it must be written in lower-case letters
// and digits only.
struct NamedCjkFont {
    const char* prefix;
    Region region;
    bool serif;
};

// Fonts that documents made on Chinese, Japanese and Korean systems name without embedding.
constexpr NamedCjkFont namedCjkFonts[] = {
    {"simsun", Region::SimplifiedChinese, true},
    {"nsimsun", Region::SimplifiedChinese, true},
    {"songti", Region::SimplifiedChinese, true},
    {"stsong", Region::SimplifiedChinese, true},
    {"stzhongsong", Region::SimplifiedChinese, true},
    {"adobesong", Region::SimplifiedChinese, true},
    {"fangsong", Region::SimplifiedChinese, true},
    {"simfang", Region::SimplifiedChinese, true},
    {"stfangsong", Region::SimplifiedChinese, true},
    {"kaiti", Region::SimplifiedChinese, true},
    {"simkai", Region::SimplifiedChinese, true},
    {"stkaiti", Region::SimplifiedChinese, true},
    {"simhei", Region::SimplifiedChinese, false},
    {"heiti", Region::SimplifiedChinese, false},
    {"stheiti", Region::SimplifiedChinese, false},
    {"stxihei", Region::SimplifiedChinese, false},
    {"adobeheiti", Region::SimplifiedChinese, false},
    {"microsoftyahei", Region::SimplifiedChinese, false},
    {"msyh", Region::SimplifiedChinese, false},
    {"dengxian", Region::SimplifiedChinese, false},
    {"pingfang", Region::SimplifiedChinese, false},
    {"notosanscjk", Region::SimplifiedChinese, false},
    {"notoserifcjk", Region::SimplifiedChinese, true},
    {"sourcehansans", Region::SimplifiedChinese, false},
    {"sourcehanserif", Region::SimplifiedChinese, true},
    {"wenquanyi", Region::SimplifiedChinese, false},
    {"mingliu", Region::TraditionalChinese, true},
    {"pmingliu", Region::TraditionalChinese, true},
    {"adobeming", Region::TraditionalChinese, true},
    {"microsoftjhenghei", Region::TraditionalChinese, false},
    {"msmincho", Region::Japanese, true},
    {"mspmincho", Region::Japanese, true},
    {"msgothic", Region::Japanese, false},
    {"mspgothic", Region::Japanese, false},
    {"meiryo", Region::Japanese, false},
    {"kozmin", Region::Japanese, true},
    {"kozgo", Region::Japanese, false},
    {"batang", Region::Korean, true},
    {"gulim", Region::Korean, false},
    {"dotum", Region::Korean, false},
    {"malgungothic", Region::Korean, false},
};

fz_font* loadNamedFont(fz_context* ctx, const char* name, int, int, int)
{
    if (!name)
        return nullptr;
    std::string plain = plainName(name);
    FontFile file;
    bool known = false;
    for (const NamedCjkFont& font : namedCjkFonts) {
        // True only when plain starts with the prefix, so "simsunextb" matches "simsun" while
        // "nsimsun" needs its own entry.
        if (plain.rfind(font.prefix, 0) == 0) {
            file = findCjkFont(font.region, font.serif);
            known = true;
            break;
        }
    }
    // Names written in a legacy Chinese encoding (宋体 in GBK and the like).
    if (!known && std::any_of(plain.begin(), plain.end(),
                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        file = findCjkFont(Region::SimplifiedChinese, true);
    return loadFont(ctx, file);
}

fz_font* loadCjkFont(fz_context* ctx, const char*, int ordering, int serif)
{
    return loadFont(ctx, findCjkFont(regionForOrdering(ordering), serif != 0));
}

// Hangul, kana and Bopomofo settle the region by themselves. Han characters are shared between the
// regions, so there the language decides, with Simplified Chinese when it is none of the three
// tested. Other scripts get null.
fz_font* loadFallbackFont(fz_context* ctx, int script, int language, int serif, int, int)
{
    Region region = Region::SimplifiedChinese;
    switch (script) {
    case UCDN_SCRIPT_HANGUL: region = Region::Korean; break;
    case UCDN_SCRIPT_HIRAGANA:
    case UCDN_SCRIPT_KATAKANA: region = Region::Japanese; break;
    case UCDN_SCRIPT_BOPOMOFO: region = Region::TraditionalChinese; break;
    case UCDN_SCRIPT_HAN:
        if (language == FZ_LANG_ja)
            region = Region::Japanese;
        else if (language == FZ_LANG_ko)
            region = Region::Korean;
        else if (language == FZ_LANG_zh_Hant)
            region = Region::TraditionalChinese;
        break;
    default: return nullptr;
    }
    return loadFont(ctx, findCjkFont(region, serif != 0));
}

}  // namespace

void installSystemFonts(fz_context* ctx)
{
    fz_install_load_system_font_funcs(ctx, loadNamedFont, loadCjkFont, loadFallbackFont);
}

}  // namespace quor::detail
