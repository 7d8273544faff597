#include "engine/ocr/text_recognizer.h"

#include "engine/ocr/line_repeats.h"
#include "engine/ocr/page_script.h"
#include "engine/ocr/page_turn.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>


#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quor::ocr {

namespace {

// A page is read with one of two models. Chinese pages use the Chinese model alone, which
// also reads the Latin names, numbers and abbreviations among Chinese text. Given two
// languages, Tesseract reads every line it is not sure of once more with the second one, and
// on Chinese text that is nearly every line: the English model's second reading of each line
// cost about 40 % of the recognition and did not change one character on the Chinese test
// scans. Pages of Latin text use English first with Chinese behind it for the words English
// cannot read; that model is loaded on the first such page.
constexpr const char* kChinese = "chi_sim";
constexpr const char* kLatin = "eng+chi_sim";

// The page's script is judged from this many of its longest lines, read by the Chinese model,
// each at most kSampleWidthPerHeight times its height long: about twenty Chinese characters
// or thirty Latin letters. A line read on its own costs about twice its share of a page read
// whole, so the sample is kept short.
constexpr std::size_t kSampleLines = 2;
constexpr int kSampleWidthPerHeight = 20;

// Specks, rules and scanner edges come out as stray punctuation recognised with little
// confidence (0..100); such words without any letter or digit are dropped. Words with letters
// are kept whatever their confidence: for Chinese the confidence is often low on characters
// that were read correctly.
constexpr float kMinimumSymbolConfidence = 40.0f;

// Tesseract reads body text best when a line is some 30 pixels high; much larger glyphs get
// split, dropped from the layout, or read as the wrong script (large Chinese characters come
// out as strings of Latin capitals). A page whose lines are typically taller than
// kLargeLineHeight is therefore recognised scaled down to lines of kTargetLineHeight. Smaller
// text is left alone: thin strokes need every pixel.
constexpr double kLargeLineHeight = 45;
constexpr double kTargetLineHeight = 30;

// Lines read with less confidence than this (0..100) are read again on their own, with the
// line scaled to each of these heights in turn where that shrinks it to at most this part of
// its size on the page. A line read on its own cannot be confused by its
// neighbours, and a smaller copy settles glyphs the first reading took apart (the usual
// failure: a line of large Chinese characters read as Latin capitals with confidence 10-40,
// where Chinese read well scores 70-95).
constexpr float kUnsureConfidence = 60.0f;
constexpr double kRetryLineHeights[] = {kTargetLineHeight, 22};
constexpr double kRetryMaximumScale = 0.9;
constexpr double kRowGapPerHeight = 0.5;

// Ink beside a line of large type: a column of its band with at least kInkPixels pixels darker
// than kInkLevel. Ink reaching more than kInkSlackPerHeight of the line height past the line's
// ends, with gaps under kInkGapPerHeight, is a glyph the layout left out.
constexpr unsigned char kInkLevel = 100;
constexpr int kInkPixels = 3;
constexpr double kInkGapPerHeight = 0.6;
constexpr double kInkSlackPerHeight = 0.5;

// A page whose lines lean so far that a typical line rises by more than kStraightenRise of its
// glyphs' height from one end to the other is read straightened (and never for a lean under
// kStraightenAbove radians, half a degree). Leaning that far, a line's box reaches well into
// its neighbours' and the recogniser misreads more characters or reads specks as characters:
// 12 pt Chinese at 300 dpi fed 2 degrees askew (lines rising by their own height) read
// 0.93-0.95 of the characters right as it was and 0.97-0.98 straightened, and a line rising by
// 0.7 of its height came out with two made-up characters in front. A smaller lean it follows
// well by itself, while turning the page resamples every glyph: 16 pt Chinese at 200 dpi fed
// 1.5 degrees askew (a rise of 0.6 of the height) read 0.006-0.038 worse straightened.
constexpr double kStraightenRise = 0.65;
constexpr double kStraightenAbove = 0.5 * std::numbers::pi / 180;

// The text lines of a page's layout: their boxes (in the recognised image's pixels) and
// their typical height, 0 when there are none.
struct PageLayout {
    double lineHeight = 0;
    // The angle of the lines' baselines in radians, clockwise on the page (which is y down);
    // the median weighted by line width.
    double skew = 0;
    // How far the baseline of a typical line moves down (negative: up) from its left end to its
    // right, in pixels: the skew over the line width that is the median weighted by width.
    double rise = 0;
    std::vector<QRect> lines;
};

// The page's layout. The typical line height is the median weighted by line width, so that
// the fragments a layout of large type breaks into (single glyphs, parts of glyphs) do not
// outweigh the lines of text.
PageLayout pageLayout(tesseract::TessBaseAPI& api)
{
    PageLayout page;
    std::unique_ptr<tesseract::PageIterator> layout(api.AnalyseLayout());
    std::vector<std::pair<int, int>> lines;  // height, width
    std::vector<std::pair<double, int>> slopes;  // baseline slope, width
    long long total = 0;
    if (layout && !layout->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            if (layout->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)
                && bottom > top && right > left) {
                // A line fed askew has a taller box than its glyphs: take off the baseline's rise.
                int x1 = 0;
                int y1 = 0;
                int x2 = 0;
                int y2 = 0;
                int rise = 0;
                if (layout->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 != x1) {
                    rise = int(std::lround(std::abs(double(y2 - y1) / double(x2 - x1))
                                           * (right - left)));
                    slopes.emplace_back(double(y2 - y1) / double(x2 - x1), right - left);
                }
                lines.emplace_back(std::max(1, bottom - top - rise), right - left);
                page.lines.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
                total += right - left;
            }
        } while (layout->Next(tesseract::RIL_TEXTLINE));
    }
    std::sort(slopes.begin(), slopes.end());
    long long slopeWidths = 0;
    for (const auto& [slope, lineWidth] : slopes) {
        slopeWidths += lineWidth;
    }
    long long slopeWidth = 0;
    for (const auto& [slope, lineWidth] : slopes) {
        slopeWidth += lineWidth;
        if (2 * slopeWidth >= slopeWidths) {
            page.skew = std::atan(slope);
            break;
        }
    }
    std::vector<int> widths;
    for (const auto& [height, lineWidth] : lines) {
        widths.push_back(lineWidth);
    }
    std::sort(widths.begin(), widths.end());
    long long widthSoFar = 0;
    for (const int lineWidth : widths) {
        widthSoFar += lineWidth;
        if (2 * widthSoFar >= total) {
            page.rise = std::tan(page.skew) * lineWidth;
            break;
        }
    }
    std::sort(lines.begin(), lines.end());
    long long width = 0;
    for (const auto& [height, lineWidth] : lines) {
        width += lineWidth;
        if (2 * width >= total) {
            page.lineHeight = height;
            break;
        }
    }
    return page;
}

// Full-width punctuation of Chinese text (，。、；：！？ and the like): between words of a line
// it is the text's own punctuation, which the recogniser often reads with little confidence
// when it stands as a word of its own; specks come out as such marks at most at a line's ends.
bool isChinesePunctuation(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFF0F)
              || (u >= 0xFF1A && u <= 0xFF20))) {
            return false;
        }
    }
    return !text.isEmpty();
}

bool hasLetterOrNumber(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

// Tesseract parallelises inside a page with OpenMP, whose worker threads spin while they wait;
// on a busy machine that costs more than it gains (measured: three pages took 2.8 times as
// long, a third of it in the kernel). Pages are recognised in parallel instead, one
// recogniser per thread, so OpenMP is kept from starting threads of its own: Tesseract asks
// for its thread counts explicitly, so only a limit of zero active parallel levels holds
// them back. That limit belongs to the thread that sets it (new threads start from the
// process's defaults), hence it is set on the recognising thread before every recognition.
// Looked up at run time: a Tesseract built without OpenMP has no such call.
void keepOpenMPSerial()
{
    using SetLevels = void (*)(int);
    static const auto setLevels =
        reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels) {
        setLevels(0);
    }
}

// Tesseract asks this as it goes through a page's words.
bool stopRequested(void* token, int /*words*/)
{
    return static_cast<const std::stop_token*>(token)->stop_requested();
}

QString textAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    std::unique_ptr<char[]> text(it.GetUTF8Text(level));
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

// Where the recognised image lies in the caller's: a pixel (x, y) of the recognised image is
// (x / scale + left, y / scale + top) of the caller's.
struct Placement {
    double scale = 1;
    double left = 0;
    double top = 0;

    QRectF box(int x0, int y0, int x1, int y1) const
    {
        return QRectF(x0 / scale + left, y0 / scale + top, (x1 - x0) / scale, (y1 - y0) / scale);
    }
    double y(double recognisedY) const { return recognisedY / scale + top; }
};

QRectF boxAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level,
             const Placement& place)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom)) {
        return {};
    }
    return place.box(left, top, right, bottom);
}

using Reading = LineReading;

// Recognises the image the recogniser holds and gives its lines in the caller's image. Empty
// when recognition fails or is stopped.
std::vector<Reading> readImage(tesseract::TessBaseAPI& api, const Placement& place,
                               const std::stop_token& stop)
{
    std::vector<Reading> readings;
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = const_cast<std::stop_token*>(&stop);
    if (api.Recognize(&monitor) != 0 || stop.stop_requested()) {
        return readings;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) {
        return readings;
    }
    it->Begin();
    if (it->Empty(tesseract::RIL_TEXTLINE)) {
        return readings;
    }
    do {
        Reading reading;
        RecognisedLine& line = reading.line;
        reading.confidence = it->Confidence(tesseract::RIL_TEXTLINE);
        line.box = boxAt(*it, tesseract::RIL_TEXTLINE, place);
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 != x1) {
            // Extend the baseline segment to the line box's ends.
            const double slope = double(y2 - y1) / double(x2 - x1);
            const double left = (line.box.left() - place.left) * place.scale;
            const double right = (line.box.right() - place.left) * place.scale;
            line.baselineLeft = place.y(y1 + slope * (left - x1));
            line.baselineRight = place.y(y1 + slope * (right - x1));
        } else {
            line.baselineLeft = line.baselineRight = line.box.bottom();
        }
        // Words of this line: the iterator walks words until the line's last one. Chinese
        // punctuation read with little confidence is kept between words, dropped at the ends.
        std::vector<bool> unsurePunctuation;
        while (true) {
            if (!it->Empty(tesseract::RIL_WORD)) {
                QString text = textAt(*it, tesseract::RIL_WORD);
                const QRectF box = boxAt(*it, tesseract::RIL_WORD, place);
                const bool unsure = !hasLetterOrNumber(text)
                                    && it->Confidence(tesseract::RIL_WORD) < kMinimumSymbolConfidence;
                const bool punctuation = isChinesePunctuation(text);
                if (!text.isEmpty() && (!unsure || punctuation) && box.width() > 0
                    && box.height() > 0) {
                    line.words.push_back({std::move(text), box});
                    unsurePunctuation.push_back(unsure);
                }
            }
            if (it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)) {
                break;
            }
            if (!it->Next(tesseract::RIL_WORD)) {
                break;
            }
        }
        while (!unsurePunctuation.empty() && unsurePunctuation.back()) {
            unsurePunctuation.pop_back();
            line.words.pop_back();
        }
        std::size_t leading = 0;
        while (leading < unsurePunctuation.size() && unsurePunctuation[leading]) {
            ++leading;
        }
        line.words.erase(line.words.begin(), line.words.begin() + std::ptrdiff_t(leading));
        if (!line.words.empty() && line.box.width() > 0 && line.box.height() > 0) {
            readings.push_back(std::move(reading));
        }
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return readings;
}

// The readings from first on (not yet taken) that sit on one row with it: they overlap it
// vertically by at least half the smaller height and follow with gaps of at most
// kRowGapPerHeight of the line height. A layout of large type often splits a line into such
// pieces. Marks them taken; first comes first.
std::vector<std::size_t> rowOf(const std::vector<Reading>& readings, std::vector<bool>& taken,
                               std::size_t first)
{
    std::vector<std::size_t> row{first};
    taken[first] = true;
    QRectF box = readings[first].line.box;
    bool grew = true;
    while (grew) {
        grew = false;
        for (std::size_t k = first + 1; k < readings.size(); ++k) {
            const QRectF other = readings[k].line.box;
            const double overlap = std::min(box.bottom(), other.bottom()) - std::max(box.top(), other.top());
            const double gap = std::max(other.left() - box.right(), box.left() - other.right());
            if (taken[k] || overlap < 0.5 * std::min(box.height(), other.height())
                || gap > kRowGapPerHeight * box.height()) {
                continue;
            }
            row.push_back(k);
            taken[k] = true;
            box = box.united(other);
            grew = true;
        }
    }
    return row;
}

// A copy of the part of the page at scale (smoothly averaged when shrinking); null when it
// cannot be made.
QImage scaledPart(const QImage& page, const QRect& part, double scale)
{
    const QImage piece = page.copy(part);
    if (piece.isNull()) {
        return {};
    }
    return piece
        .scaled(std::max(1, int(std::lround(part.width() * scale))),
                std::max(1, int(std::lround(part.height() * scale))), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// The height of the line's glyphs: its box's height less the rise of a skewed baseline.
double glyphHeight(const RecognisedLine& line)
{
    return std::max(1.0, line.box.height() - std::abs(line.baselineRight - line.baselineLeft));
}

// The line in box of page, with glyphs height pixels high, read again on its own at each of
// the retry sizes that shrink it:
// the most confident reading if it beats confidence, else an empty reading.
Reading readAgain(tesseract::TessBaseAPI& api, const QImage& page, const QRectF& box,
                  double height, int dpi, float confidence, const std::stop_token& stop)
{
    Reading best;
    best.confidence = confidence;
    // Room around the line for its ascenders, descenders and first and last glyphs.
    const double margin = 0.25 * height;
    const QRect part = box.adjusted(-2 * margin, -margin, 2 * margin, margin)
                           .toAlignedRect()
                           .intersected(page.rect());
    for (const double target : kRetryLineHeights) {
        const double scale = target / height;
        if (scale > kRetryMaximumScale || part.isEmpty() || stop.stop_requested()) {
            continue;
        }
        const QImage piece = scaledPart(page, part, scale);
        if (piece.isNull()) {
            continue;
        }
        api.SetImage(piece.constBits(), piece.width(), piece.height(), 1,
                     int(piece.bytesPerLine()));
        api.SetSourceResolution(std::max(1, int(std::lround(dpi * scale))));
        std::vector<Reading> again =
            readImage(api, Placement{scale, double(part.left()), double(part.top())}, stop);
        if (again.size() == 1 && again.front().confidence > best.confidence) {
            best = std::move(again.front());
        }
    }
    if (best.line.words.empty()) {
        best.confidence = 0;
    }
    return best;
}

// The number of characters in the line's words.
qsizetype characters(const RecognisedLine& line)
{
    qsizetype count = 0;
    for (const RecognisedWord& word : line.words) {
        count += word.text.size();
    }
    return count;
}

// The line's box widened over the ink that continues it to the left and right: columns of
// the line's band holding dark pixels, with gaps narrower than kInkGapPerHeight of its glyphs'
// height (the space between glyphs). The box itself when no more than kInkSlackPerHeight lies beyond.
QRectF withInkBeside(const QImage& page, const QRectF& box, double height)
{
    const int top = std::clamp(int(box.top() + 0.1 * box.height()), 0, page.height() - 1);
    const int bottom = std::clamp(int(box.bottom() - 0.1 * box.height()), top + 1, page.height());
    const auto inked = [&](int x) {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            dark += page.constScanLine(y)[x] < kInkLevel;
        }
        return dark >= kInkPixels;
    };
    const int gap = std::max(1, int(kInkGapPerHeight * height));
    const auto reach = [&](int from, int step) {
        int last = from;
        for (int x = from + step, blank = 0; x >= 0 && x < page.width() && blank <= gap; x += step) {
            if (inked(x)) {
                last = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        return last;
    };
    const int left = reach(std::clamp(int(box.left()), 0, page.width() - 1), -1);
    const int right = reach(std::clamp(int(box.right()), 0, page.width() - 1), 1);
    const double slack = kInkSlackPerHeight * height;
    if (box.left() - left <= slack && right - box.right() <= slack) {
        return box;
    }
    return QRectF(QPointF(std::min<double>(left, box.left()), box.top()),
                  QPointF(std::max<double>(right + 1, box.right()), box.bottom()));
}

// The pieces of one row, left to right, as one line.
Reading joined(std::vector<Reading> pieces)
{
    Reading row = std::move(pieces.front());
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        RecognisedLine& piece = pieces[k].line;
        row.line.box = row.line.box.united(piece.box);
        row.line.baselineRight = piece.baselineRight;
        row.line.words.insert(row.line.words.end(), std::make_move_iterator(piece.words.begin()),
                              std::make_move_iterator(piece.words.end()));
    }
    return row;
}

// The line in box of page, read on its own by api from the page at scale; an empty reading
// unless it comes out as one line.
Reading readLine(tesseract::TessBaseAPI& api, const QImage& page, const QRectF& box, double scale,
                 int dpi, const std::stop_token& stop)
{
    const double margin = 0.25 * box.height();
    const QRect part = box.adjusted(-2 * margin, -margin, 2 * margin, margin)
                           .toAlignedRect()
                           .intersected(page.rect());
    const QImage piece = part.isEmpty() ? QImage()
                         : scale < 1    ? scaledPart(page, part, scale)
                                        : page.copy(part);
    if (piece.isNull()) {
        return {};
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetImage(piece.constBits(), piece.width(), piece.height(), 1, int(piece.bytesPerLine()));
    api.SetSourceResolution(std::max(1, int(std::lround(dpi * scale))));
    std::vector<Reading> again =
        readImage(api, Placement{scale, double(part.left()), double(part.top())}, stop);
    return again.size() == 1 ? std::move(again.front()) : Reading{};
}

// The line's words as one string.
QString lineText(const RecognisedLine& line)
{
    QString text;
    for (const RecognisedWord& word : line.words) {
        text += word.text;
    }
    return text;
}

// The text at the start of the page's longest lines (at most kSampleLines), each read on its
// own from the page at scale.
QString sampleText(tesseract::TessBaseAPI& api, const QImage& page, const PageLayout& layout,
                   double scale, int dpi, const std::stop_token& stop)
{
    std::vector<QRect> lines = layout.lines;
    const std::size_t count = std::min(kSampleLines, lines.size());
    std::partial_sort(lines.begin(), lines.begin() + std::ptrdiff_t(count), lines.end(),
                      [](const QRect& a, const QRect& b) { return a.width() > b.width(); });
    QString text;
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    for (std::size_t k = 0; k < count && !stop.stop_requested(); ++k) {
        QRect line = lines[k];
        line.setWidth(std::min(line.width(), kSampleWidthPerHeight * line.height()));
        const int margin = std::max(2, line.height() / 4);
        const QRect part = line.adjusted(-margin, -margin, margin, margin).intersected(page.rect());
        const QImage piece = scale < 1 ? scaledPart(page, part, scale) : page.copy(part);
        if (piece.isNull()) {
            continue;
        }
        api.SetImage(piece.constBits(), piece.width(), piece.height(), 1, int(piece.bytesPerLine()));
        api.SetSourceResolution(std::max(1, int(std::lround(dpi * scale))));
        for (const Reading& reading : readImage(api, Placement{}, stop)) {
            for (const RecognisedWord& word : reading.line.words) {
                text += word.text;
            }
        }
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    return text;
}


// A recogniser for languages, set up for scans; null when the language data cannot be loaded.
std::unique_ptr<tesseract::TessBaseAPI> loadRecognizer(const char* languages)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray path = tessdataDirectory().toUtf8();
    if (api->Init(path.isEmpty() ? nullptr : path.constData(), languages, tesseract::OEM_LSTM_ONLY)
        != 0) {
        api->End();
        return nullptr;
    }
    api->SetPageSegMode(tesseract::PSM_AUTO);
    // Tesseract reports its estimates on stderr; none of it is for the user.
    api->SetVariable("debug_file", "/dev/null");
    // A line read with little confidence is otherwise read once more as white on black; scans
    // are dark on light, and the second reading costs about a tenth of the time.
    api->SetVariable("tessedit_do_invert", "0");
    return api;
}

}  // namespace

QString tessdataDirectory()
{
    // Debian and most distributions install the data under one of these folders; the first
    // that holds every language used here wins.
    static const char* const candidates[] = {
        "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
        "/usr/share/tesseract-ocr/tessdata",   "/usr/share/tessdata",
        "/usr/local/share/tessdata",           "/usr/local/share/tesseract-ocr/tessdata",
    };
    for (const char* candidate : candidates) {
        const QDir dir(QString::fromLatin1(candidate));
        if (QFileInfo::exists(dir.filePath(QStringLiteral("chi_sim.traineddata")))
            && QFileInfo::exists(dir.filePath(QStringLiteral("eng.traineddata")))) {
            return dir.path();
        }
    }
    return {};
}

TextRecognizer::TextRecognizer() : chinese_(loadRecognizer(kChinese))
{
    if (!chinese_) {
        throw std::runtime_error("text recognition data could not be loaded");
    }
}

TextRecognizer::~TextRecognizer()
{
    if (latin_) {
        latin_->End();
    }
    chinese_->End();
}

tesseract::TessBaseAPI& TextRecognizer::latin()
{
    if (!latin_ && !latinFailed_) {
        latin_ = loadRecognizer(kLatin);
        latinFailed_ = !latin_;
    }
    return latin_ ? *latin_ : *chinese_;
}

std::vector<RecognisedLine> TextRecognizer::recognise(const unsigned char* gray, int width,
                                                      int height, int stride, int dpi,
                                                      std::stop_token stop)
{
    std::vector<RecognisedLine> lines;
    if (!gray || width < 1 || height < 1 || stop.stop_requested()) {
        return lines;
    }
    keepOpenMPSerial();
    QImage page(gray, width, height, stride, QImage::Format_Grayscale8);
    chinese_->SetPageSegMode(tesseract::PSM_AUTO);
    chinese_->SetImage(gray, width, height, 1, stride);
    chinese_->SetSourceResolution(dpi);
    // Large type is read from a smaller copy of the page.
    PageLayout layout = pageLayout(*chinese_);
    // A page fed askew is read straightened; its lines are turned back at the end.
    PageTurn turn;
    if (std::abs(layout.skew) > kStraightenAbove
        && std::abs(layout.rise) > kStraightenRise * layout.lineHeight) {
        QImage straight = turnedPage(page, -layout.skew);
        if (!straight.isNull()) {
            turn = PageTurn{-layout.skew, QPointF(width / 2.0, height / 2.0)};
            page = std::move(straight);
            chinese_->SetImage(page.constBits(), page.width(), page.height(), 1,
                               int(page.bytesPerLine()));
            layout = pageLayout(*chinese_);
        }
    }
    Placement place;
    QImage smaller;
    if (layout.lineHeight > kLargeLineHeight) {
        const double scale = kTargetLineHeight / layout.lineHeight;
        smaller = scaledPart(page, page.rect(), scale);
        if (!smaller.isNull()) {
            place.scale = scale;
        }
    }
    tesseract::TessBaseAPI& api =
        readsAsChinese(sampleText(*chinese_, page, layout, place.scale, dpi, stop)) ? *chinese_
                                                                                   : latin();
    if (&api != chinese_.get()) {
        chinese_->Clear();
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    if (place.scale < 1) {
        api.SetImage(smaller.constBits(), smaller.width(), smaller.height(), 1,
                     int(smaller.bytesPerLine()));
        api.SetSourceResolution(std::max(1, int(std::lround(dpi * place.scale))));
    } else {
        api.SetImage(page.constBits(), page.width(), page.height(), 1, int(page.bytesPerLine()));
        api.SetSourceResolution(dpi);
    }
    std::vector<Reading> readings = readImage(api, place, stop);

    // A row the layout split into pieces becomes one line again; the pieces of large type the
    // recogniser is unsure of are read again on their own, at a few smaller sizes, and the
    // most confident reading wins.
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    std::vector<bool> taken(readings.size(), false);
    std::vector<Reading> reread;
    for (std::size_t first = 0; first < readings.size(); ++first) {
        if (taken[first]) {
            continue;
        }
        std::vector<std::size_t> row = rowOf(readings, taken, first);
        std::sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
            return readings[a].line.box.left() < readings[b].line.box.left();
        });
        std::vector<Reading> pieces;
        for (std::size_t i = 0; i < row.size();) {
            if (readings[row[i]].confidence >= kUnsureConfidence) {
                pieces.push_back(std::move(readings[row[i]]));
                ++i;
                continue;
            }
            // Neighbouring unsure pieces are read again as one.
            std::size_t end = i;
            QRectF span;
            double height = 1;
            double weighted = 0;
            double widths = 0;
            for (; end < row.size() && readings[row[end]].confidence < kUnsureConfidence; ++end) {
                const Reading& piece = readings[row[end]];
                span = span.isNull() ? piece.line.box : span.united(piece.line.box);
                height = std::max(height, glyphHeight(piece.line));
                weighted += piece.confidence * piece.line.box.width();
                widths += piece.line.box.width();
            }
            Reading better = readAgain(api, page, span, height, dpi,
                                       widths > 0 ? float(weighted / widths) : 0, stop);
            if (!better.line.words.empty()) {
                pieces.push_back(std::move(better));
            } else {
                for (std::size_t k = i; k < end; ++k) {
                    pieces.push_back(std::move(readings[row[k]]));
                }
            }
            i = end;
        }
        Reading line = joined(std::move(pieces));
        // Large glyphs at a line's ends are sometimes left out of the layout altogether; ink
        // beside the line means the line is read again with it.
        if (place.scale < 1 && !stop.stop_requested()) {
            const double height = glyphHeight(line.line);
            const QRectF inked = withInkBeside(page, line.line.box, height);
            if (inked != line.line.box) {
                Reading longer =
                    readAgain(api, page, inked, height, dpi, kUnsureConfidence, stop);
                if (characters(longer.line) > characters(line.line)) {
                    line = std::move(longer);
                }
            }
        }
        // A line of Latin text on a page of Chinese is read again with the Latin model: the
        // Chinese model runs English words together and mistakes letters. The more confident
        // reading wins, so Chinese that was misread as letters is not read as English.
        if (&api == chinese_.get() && !stop.stop_requested() && !line.line.words.empty()
            && readsAsLatin(lineText(line.line))) {
            Reading latinLine = readLine(latin(), page, line.line.box, place.scale, dpi, stop);
            if (!latinLine.line.words.empty() && latinLine.confidence > line.confidence) {
                line = std::move(latinLine);
            }
            api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        }
        reread.push_back(std::move(line));
    }
    readings = withoutRepeats(std::move(reread));
    api.Clear();
    if (latin_) {
        latin_->Clear();
    }
    if (stop.stop_requested()) {
        return lines;
    }
    for (Reading& reading : readings) {
        if (turn.angle != 0) {
            turn.back(reading.line);
        }
        lines.push_back(std::move(reading.line));
    }
    return lines;
}

}  // namespace quor::ocr
