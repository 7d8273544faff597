// Internal to the engine: the C++ half of drawing a PageDrawing onto a PDF page. Everything
// that needs no engine call is done here, before and after the engine picks resource names:
// shaping text and subsetting fonts, encoding images, collecting opacities (prepareDrawing,
// or prepareDrawings for the pages of one new document, which share one subset per face),
// and writing the content stream once the names are known (drawingContent).
// Threading: any thread (pure functions). Errors: nothing throws; prepareDrawing gives
// nullopt when a font cannot be prepared.
// Units: page space (points, y up).
#pragma once

#include "engine/pdf_builder.h"
#include "engine/written_text/embedded_font.h"
#include "engine/written_text/shaped_text.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace quor::detail {

struct PreparedImage {
    QByteArray jpeg;    // JPEG bytes to embed as they are, or empty
    QByteArray pixels;  // otherwise 8-bit RGB samples, row by row
    QByteArray alpha;   // 8-bit alpha samples, empty when the image is opaque
    int width = 0;
    int height = 0;
};

// An opacity pair for an ExtGState (/ca fill, /CA stroke).
struct Opacity {
    double fill = 1;
    double stroke = 1;
    bool operator==(const Opacity&) const = default;
};

struct PreparedDrawing {
    std::vector<ShapedText> lines;   // one per TextLine, in item order
    std::vector<int> fontOfLine;     // index into fonts, -1 for a line without glyphs
    // In order of first use on the page; prepareDrawings hands the same font to every page
    // that uses its face.
    std::vector<std::shared_ptr<const PreparedFont>> fonts;
    std::vector<PreparedImage> images;  // one per PlacedImage, in item order
    std::vector<Opacity> opacities;     // distinct opacities other than (1, 1)
};

// Resource names (without slash) chosen for the prepared fonts, images and opacities.
struct ResourceNames {
    std::vector<QByteArray> fonts;
    std::vector<QByteArray> images;
    std::vector<QByteArray> opacities;
};

std::optional<PreparedDrawing> prepareDrawing(const PageDrawing& drawing);
// The drawings of several pages, with one subset per face holding the glyphs of every page:
// a document whose pages share their fonts is smaller and each font is loaded once by a reader.
std::optional<std::vector<PreparedDrawing>> prepareDrawings(const std::vector<const PageDrawing*>& drawings);

// The content stream that paints the drawing; it leaves the graphics state as it found it.
QByteArray drawingContent(const PageDrawing& drawing, const PreparedDrawing& prepared, const ResourceNames& names);

}  // namespace quor::detail
