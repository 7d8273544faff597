// Text recognition for whole documents: every page without a text layer is drawn in gray,
// recognised (Chinese and English), and given an invisible text layer with what was found.
// Pages that already have text keep it and are not touched. One recogniser is made per call
// (and only when a page needs it), since a recogniser must never be shared between threads.
#include "engine/detail/guard.h"
#include "engine/detail/ocr_hook.h"
#include "engine/detail/page_text.h"
#include "engine/ocr/text_layer.h"
#include "engine/ocr/text_recognizer.h"
#include "engine/ocr/text_runs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quor::detail {

namespace {

// Pages are recognised at 300 dpi, less for pages so large that the image would pass these
// limits (which keep one page's image, and the recogniser's work on it, bounded).
constexpr double kRecognitionDpi = 300;
constexpr double kRecognitionMaxSide = 10'000;
constexpr double kRecognitionMaxPixels = 40'000'000;

struct PageDrop {
    fz_context* ctx;
    void operator()(pdf_page* page) const { fz_drop_page(ctx, &page->super); }
};

struct PixmapDrop {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};

// The page's content (annotations are not page text) drawn in gray on white, and the matrix
// from the image's pixels to the PDF's page space. Null when drawing fails.
std::unique_ptr<fz_pixmap, PixmapDrop> drawForRecognition(fz_context* ctx, pdf_page* page,
                                                          fz_matrix* imageToPage, int* dpi)
{
    fz_pixmap* image = nullptr;
    fz_matrix toPage = fz_identity;
    double resolution = kRecognitionDpi;
    const bool drawn = attempt(ctx, [&] {
        const fz_rect bounds = fz_bound_page(ctx, &page->super);
        const double width = std::max(1.0, double(bounds.x1 - bounds.x0));
        const double height = std::max(1.0, double(bounds.y1 - bounds.y0));
        resolution = std::min(resolution, 72.0 * kRecognitionMaxSide / std::max(width, height));
        resolution = std::min(resolution, 72.0 * std::sqrt(kRecognitionMaxPixels / (width * height)));
        resolution = std::max(resolution, 1.0);
        const float scale = float(resolution / 72.0);
        fz_rect mediabox;
        fz_matrix pageToFitz;
        pdf_page_transform(ctx, page, &mediabox, &pageToFitz);
        const fz_matrix draw = fz_scale(scale, scale);
        image = fz_new_pixmap_from_page_contents(ctx, &page->super, draw, fz_device_gray(ctx), 0);
        // Image pixel -> device space (the pixmap's origin) -> MuPDF's page space -> the PDF's
        // own page space.
        toPage = fz_concat(fz_translate(float(image->x), float(image->y)),
                           fz_invert_matrix(fz_concat(pageToFitz, draw)));
    });
    std::unique_ptr<fz_pixmap, PixmapDrop> result(image, PixmapDrop{ctx});
    if (!drawn) {
        result.reset();
    }
    *imageToPage = toPage;
    *dpi = int(std::lround(resolution));
    return result;
}

}  // namespace

bool addRecognisedTextLayers(fz_context* ctx, pdf_document* doc)
{
    int count = 0;
    if (!attempt(ctx, [&] { count = pdf_count_pages(ctx, doc); })) {
        return false;
    }
    std::unique_ptr<ocr::TextRecognizer> recognizer;
    for (int index = 0; index < count; ++index) {
        pdf_page* loaded = nullptr;
        if (!attempt(ctx, [&] { loaded = pdf_load_page(ctx, doc, index); })) {
            continue;  // the copy's own checks report a page that cannot be read
        }
        std::unique_ptr<pdf_page, PageDrop> page(loaded, PageDrop{ctx});
        try {
            if (!extractText(ctx, page.get())->string.trimmed().isEmpty()) {
                continue;
            }
        } catch (const EngineFailure&) {
            continue;
        }

        fz_matrix imageToPage = fz_identity;
        int dpi = 0;
        auto image = drawForRecognition(ctx, page.get(), &imageToPage, &dpi);
        if (!image) {
            continue;
        }
        if (!recognizer) {
            try {
                recognizer = std::make_unique<ocr::TextRecognizer>();
            } catch (const std::exception&) {
                return false;  // no language data: recognition is not available
            }
        }
        const std::vector<ocr::RecognisedLine> lines = recognizer->recognise(
            fz_pixmap_samples(ctx, image.get()), fz_pixmap_width(ctx, image.get()),
            fz_pixmap_height(ctx, image.get()), int(fz_pixmap_stride(ctx, image.get())), dpi);
        image.reset();
        std::vector<ocr::TextRun> runs;
        for (const ocr::RecognisedLine& line : lines) {
            std::vector<ocr::TextRun> lineRuns = ocr::textRuns(line);
            runs.insert(runs.end(), std::make_move_iterator(lineRuns.begin()),
                        std::make_move_iterator(lineRuns.end()));
        }
        if (runs.empty()) {
            continue;
        }
        pdf_obj* object = page->obj;
        if (!ocr::addInvisibleText(ctx, doc, object, runs, imageToPage)) {
            return false;
        }
    }
    return true;
}

}  // namespace quor::detail
