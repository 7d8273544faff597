// Text recognition for whole documents: every page without a text layer is drawn in gray,
// recognised (Chinese and English), and given an invisible text layer with what was found.
// Pages that already have text keep it and are not touched.
//
// Drawing and writing the layers happen on the calling thread (the document's context);
// recognition, which takes seconds per page, runs on worker threads, a few pages at a time,
// each worker with its own recogniser (a recogniser must never be shared between threads).
// Memory stays bounded by the pages in flight: one gray image per worker.
#include "engine/detail/guard.h"
#include "engine/detail/ocr_hook.h"
#include "engine/detail/page_text.h"
#include "engine/ocr/loaded_recognizer.h"
#include "engine/ocr/scan_resolution.h"
#include "engine/ocr/text_layer.h"
#include "engine/ocr/text_runs.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quor::detail {

namespace {

// Pages are recognised at 300 dpi, less for pages so large that the image would pass these
// limits (which keep one page's image, and the recogniser's work on it, bounded).
constexpr double kRecognitionDpi = 300;
// A page that is one scanned image is read at the image's own resolution, kept within this
// range: drawing a 150 dpi scan at 300 dpi only doubles its glyphs (and the time spent on
// them), which costs the recogniser accuracy on large type; a fax or thumbnail of very low
// density still needs enlarging, and a very dense scan gains nothing past 400 dpi.
constexpr double kScanMinimumDpi = 150;
constexpr double kScanMaximumDpi = 400;
constexpr double kRecognitionMaxSide = 10'000;
constexpr double kRecognitionMaxPixels = 40'000'000;
// Each worker holds a recogniser of about 100 MB; more than this gains little on a desktop.
constexpr unsigned kMaximumWorkers = 4;

struct PageDrop {
    fz_context* ctx;
    void operator()(pdf_page* page) const { fz_drop_page(ctx, &page->super); }
};

struct PagePicture {
    QImage gray;  // null when the page could not be drawn
    fz_matrix imageToPage = fz_identity;
    int dpi = 0;
};

// The page's content (annotations are not page text) drawn in gray on white, and the matrix
// from the image's pixels to the PDF's page space. A page that is one scanned image is drawn
// at that image's resolution, any other page at the fixed one.
PagePicture drawForRecognition(fz_context* ctx, pdf_page* page)
{
    fz_pixmap* image = nullptr;
    fz_matrix toPage = fz_identity;
    const double scanned = ocr::singleImageResolution(ctx, &page->super);
    double resolution = scanned > 0 ? std::clamp(scanned, kScanMinimumDpi, kScanMaximumDpi)
                                    : kRecognitionDpi;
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
    PagePicture picture;
    if (drawn && image) {
        // A copy the worker threads own; the pixmap belongs to this thread's context.
        const int width = fz_pixmap_width(ctx, image);
        const int height = fz_pixmap_height(ctx, image);
        const auto stride = static_cast<size_t>(fz_pixmap_stride(ctx, image));
        QImage gray(width, height, QImage::Format_Grayscale8);
        if (!gray.isNull()) {
            const unsigned char* samples = fz_pixmap_samples(ctx, image);
            for (int y = 0; y < height; ++y) {
                std::memcpy(gray.scanLine(y), samples + y * stride, size_t(width));
            }
            picture.gray = std::move(gray);
            picture.imageToPage = toPage;
            picture.dpi = int(std::lround(resolution));
        }
    }
    fz_drop_pixmap(ctx, image);
    return picture;
}

// Recognisers made on demand and handed to one worker at a time.
class RecognizerPool {
public:
    // Throws std::runtime_error when no recogniser can be made (no language data).
    std::vector<ocr::RecognisedLine> recognise(const QImage& gray, int dpi, std::stop_token stop)
    {
        std::unique_ptr<ocr::LoadedRecognizer> recognizer;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                recognizer = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!recognizer) {
            recognizer = std::make_unique<ocr::LoadedRecognizer>();
        }
        auto lines = recognizer->recognise(gray.constBits(), gray.width(), gray.height(),
                                           int(gray.bytesPerLine()), dpi, stop);
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(recognizer));
        return lines;
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ocr::LoadedRecognizer>> idle_;
};

struct Pending {
    int index;
    fz_matrix imageToPage;
    std::future<std::vector<ocr::RecognisedLine>> lines;
};

// Waits for the page's recognition and writes its layer. False when recognition is not
// available or the layer cannot be written.
bool finish(fz_context* ctx, pdf_document* doc, Pending& pending)
{
    std::vector<ocr::RecognisedLine> lines;
    try {
        lines = pending.lines.get();
    } catch (const std::exception&) {
        return false;
    }
    std::vector<ocr::TextRun> runs;
    for (const ocr::RecognisedLine& line : lines) {
        std::vector<ocr::TextRun> lineRuns = ocr::textRuns(line);
        runs.insert(runs.end(), std::make_move_iterator(lineRuns.begin()),
                    std::make_move_iterator(lineRuns.end()));
    }
    if (runs.empty()) {
        return true;
    }
    pdf_obj* object = nullptr;
    if (!attempt(ctx, [&] { object = pdf_lookup_page_obj(ctx, doc, pending.index); }) || !object) {
        return false;
    }
    return ocr::addInvisibleText(ctx, doc, object, runs, pending.imageToPage);
}

bool addLayers(fz_context* ctx, pdf_document* doc, std::stop_token stop,
               const std::function<void(int, int)>& progress)
{
    int count = 0;
    if (!attempt(ctx, [&] { count = pdf_count_pages(ctx, doc); })) {
        return false;
    }
    int done = 0;
    const auto pageDone = [&] {
        ++done;
        if (progress) {
            progress(done, count);
        }
    };
    const auto workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaximumWorkers);
    RecognizerPool pool;  // outlives every pending recognition below
    std::deque<Pending> pending;
    // Pending recognitions are destroyed (and so waited for) before the pool; once stop is
    // requested they end within moments.
    const auto finishFirst = [&] {
        const bool written = finish(ctx, doc, pending.front());
        pending.pop_front();
        if (!written || stop.stop_requested()) {
            return false;  // a stopped page is not done: its recognition was given up
        }
        pageDone();
        return true;
    };
    for (int index = 0; index < count; ++index) {
        if (stop.stop_requested()) {
            return false;
        }
        pdf_page* loaded = nullptr;
        if (!attempt(ctx, [&] { loaded = pdf_load_page(ctx, doc, index); })) {
            pageDone();
            continue;  // the copy's own checks report a page that cannot be read
        }
        std::unique_ptr<pdf_page, PageDrop> page(loaded, PageDrop{ctx});
        bool hasText = true;
        try {
            hasText = !extractText(ctx, page.get())->string.trimmed().isEmpty();
        } catch (const EngineFailure&) {
        }
        PagePicture picture;
        if (!hasText) {
            picture = drawForRecognition(ctx, page.get());
        }
        page.reset();
        if (picture.gray.isNull()) {
            pageDone();
            continue;
        }
        if (pending.size() >= workers && !finishFirst()) {
            return false;
        }
        pending.push_back(Pending{
            index, picture.imageToPage,
            std::async(std::launch::async,
                       [&pool, gray = std::move(picture.gray), dpi = picture.dpi, stop] {
                           return pool.recognise(gray, dpi, stop);
                       })});
    }
    while (!pending.empty()) {
        if (!finishFirst()) {
            return false;
        }
    }
    return !stop.stop_requested();
}

}  // namespace

bool addRecognisedTextLayers(fz_context* ctx, pdf_document* doc, std::stop_token stop,
                             const std::function<void(int done, int total)>& progress)
{
    try {
        return addLayers(ctx, doc, stop, progress);
    } catch (const std::exception&) {
        return false;  // no thread or memory for recognition
    }
}

}  // namespace quor::detail
