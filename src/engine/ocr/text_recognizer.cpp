#include "engine/ocr/text_recognizer.h"

#include <QDir>
#include <QFileInfo>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace quor::ocr {

namespace {

constexpr const char* kLanguages = "chi_sim+eng";

// Specks, rules and scanner edges come out as stray punctuation recognised with little
// confidence (0..100); such words without any letter or digit are dropped. Words with letters
// are kept whatever their confidence: for Chinese the confidence is often low on characters
// that were read correctly.
constexpr float kMinimumSymbolConfidence = 40.0f;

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

QRectF boxAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom)) {
        return {};
    }
    return QRectF(left, top, right - left, bottom - top);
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

TextRecognizer::TextRecognizer() : api_(std::make_unique<tesseract::TessBaseAPI>())
{
    const QByteArray path = tessdataDirectory().toUtf8();
    if (api_->Init(path.isEmpty() ? nullptr : path.constData(), kLanguages,
                   tesseract::OEM_LSTM_ONLY)
        != 0) {
        api_->End();
        throw std::runtime_error("text recognition data could not be loaded");
    }
    api_->SetPageSegMode(tesseract::PSM_AUTO);
    // Tesseract reports its estimates on stderr; none of it is for the user.
    api_->SetVariable("debug_file", "/dev/null");
}

TextRecognizer::~TextRecognizer()
{
    api_->End();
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
    api_->SetImage(gray, width, height, 1, stride);
    api_->SetSourceResolution(dpi);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = &stop;
    if (api_->Recognize(&monitor) != 0 || stop.stop_requested()) {
        api_->Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (!it) {
        api_->Clear();
        return lines;
    }
    it->Begin();
    if (it->Empty(tesseract::RIL_TEXTLINE)) {
        it.reset();
        api_->Clear();
        return lines;
    }
    do {
        RecognisedLine line;
        line.box = boxAt(*it, tesseract::RIL_TEXTLINE);
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 != x1) {
            // Extend the baseline segment to the line box's ends.
            const double slope = double(y2 - y1) / double(x2 - x1);
            line.baselineLeft = y1 + slope * (line.box.left() - x1);
            line.baselineRight = y1 + slope * (line.box.right() - x1);
        } else {
            line.baselineLeft = line.baselineRight = line.box.bottom();
        }
        // Words of this line: the iterator walks words until the line's last one.
        while (true) {
            if (!it->Empty(tesseract::RIL_WORD)) {
                QString text = textAt(*it, tesseract::RIL_WORD);
                const QRectF box = boxAt(*it, tesseract::RIL_WORD);
                const bool noise = !hasLetterOrNumber(text)
                                   && it->Confidence(tesseract::RIL_WORD) < kMinimumSymbolConfidence;
                if (!text.isEmpty() && !noise && box.width() > 0 && box.height() > 0) {
                    line.words.push_back({std::move(text), box});
                }
            }
            if (it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)) {
                break;
            }
            if (!it->Next(tesseract::RIL_WORD)) {
                break;
            }
        }
        if (!line.words.empty() && line.box.width() > 0 && line.box.height() > 0) {
            lines.push_back(std::move(line));
        }
    } while (it->Next(tesseract::RIL_TEXTLINE));
    it.reset();
    api_->Clear();
    return lines;
}

}  // namespace quor::ocr
