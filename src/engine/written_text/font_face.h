// Internal to the engine: system fonts as the program names them, loaded once and shared.
//
// A font name such as "PingFangSC-Regular" (or a fontconfig pattern such as
// "Noto Serif CJK SC:style=Bold") is resolved through fontconfig, asking for a face
// that covers Simplified Chinese, so that a name missing on this system still gives a font
// that can write Chinese (Noto Sans CJK SC here). When fontconfig has nothing usable, the
// system sans-serif font stands in.
// Ownership: faces are immutable and shared (std::shared_ptr); the cache keeps every face it
// loaded for the life of the process.
// Threading: any thread; the cache is guarded by a mutex, and a loaded face (HarfBuzz face and
// font objects) is only read after loading, which HarfBuzz allows from several threads.
// Errors: nothing throws; resolution gives nullptr only when no font file can be loaded.
// Units: font units (unitsPerEm per em) unless stated otherwise.
#pragma once

#include <QString>

#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quor::detail {

// How the glyph outlines are stored, which decides how the font is embedded in a PDF.
enum class OutlineFormat {
    CidKeyedCff,   // 'CFF ' table with a ROS operator (CID-keyed), e.g. Noto Sans CJK
    NameKeyedCff,  // 'CFF ' table without ROS
    TrueType,      // 'glyf' table
};

class FontFace {
public:
    // Loads face index of the file; nullptr when it is no usable OpenType face.
    static std::shared_ptr<const FontFace> load(const std::string& file, unsigned index);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& file() const { return file_; }
    unsigned index() const { return index_; }
    // The family name of the face (name table, English), e.g. "Noto Sans CJK SC".
    const QString& family() const { return family_; }
    // The PostScript name, e.g. "NotoSansCJKsc-Regular"; a name made from the family when the
    // face has none.
    const std::string& postscriptName() const { return postscriptName_; }
    OutlineFormat outlineFormat() const { return format_; }

    hb_face_t* hbFace() const { return face_; }
    // A font at unitsPerEm scale: positions from shaping are in font units.
    hb_font_t* hbFont() const { return font_; }
    unsigned unitsPerEm() const { return upem_; }
    // Typographic ascender, descender (negative), cap height, from the font's metrics.
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int capHeight() const { return capHeight_; }
    // The typographic ascender and descender (OS/2 sTypoAscender, sTypoDescender): the extent
    // of a line of text as the font designs it, for CJK faces the ideographic em box. The
    // ascender and descender above when the face has no such values.
    int typoAscender() const { return typoAscender_; }
    int typoDescender() const { return typoDescender_; }
    // The glyph's nominal horizontal advance (hmtx).
    int glyphAdvance(unsigned glyph) const;
    // The glyph for a character, 0 when the face has none.
    unsigned glyphForCodepoint(uint32_t codepoint) const;
    // The font's bounding box in font units (head table): xMin, yMin, xMax, yMax.
    int bbox[4] = {0, 0, 0, 0};

private:
    FontFace() = default;
    std::string file_;
    unsigned index_ = 0;
    QString family_;
    std::string postscriptName_;
    OutlineFormat format_ = OutlineFormat::TrueType;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    unsigned upem_ = 1000;
    int ascender_ = 880;
    int descender_ = -120;
    int capHeight_ = 700;
    int typoAscender_ = 880;
    int typoDescender_ = -120;
};

// The face fontconfig gives for the name (with Simplified Chinese coverage preferred), or the
// system sans-serif face. Cached per name.
std::shared_ptr<const FontFace> resolveFont(const QString& name);

// The face used to write text in the named font: the named face when it has a glyph for every
// character of text, else the face for the program's written font name when that one does,
// else the named face anyway. Measuring and drawing both choose through here, so they agree.
std::shared_ptr<const FontFace> fontForText(const QString& text, const QString& name);

}  // namespace quor::detail
