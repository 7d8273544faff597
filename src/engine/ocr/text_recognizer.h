// TextRecognizer: recognises printed Chinese and English text in a grayscale page image with
// Tesseract, giving lines of words with their boxes. A page of Chinese is read with the
// Chinese model alone, a page of Latin text with English and Chinese.
//
// Coordinates: image pixels, origin top left, y down.
// Ownership and threading: one recognizer owns its Tesseract instances, which are not
// thread-safe; use one recognizer per thread and call recognise() from that thread only.
// Errors: the constructor throws std::runtime_error when the language data cannot be loaded;
// recognise() gives an empty result when recognition fails or is stopped.
#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <stop_token>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace quor::ocr {

struct RecognisedWord {
    QString text;
    QRectF box;
};

struct RecognisedLine {
    QRectF box;
    // The baseline's height at the line's left and right ends.
    double baselineLeft = 0;
    double baselineRight = 0;
    std::vector<RecognisedWord> words;
};

// The folder holding the language data for the languages used here, or an empty string when
// none of the usual locations has them (Tesseract's built-in default is used then).
QString tessdataDirectory();

class TextRecognizer {
public:
    TextRecognizer();
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // Lines in reading order. gray: width x height 8-bit pixels, rows `stride` bytes apart;
    // dpi: the image's resolution, which guides the recogniser's size estimates. A page of
    // large type is read from a smaller copy, and lines read with little confidence, split
    // in pieces or with glyphs left out are read again on their own; boxes are always in
    // gray's pixels. Once stop is requested the recogniser gives up within moments and the
    // result is empty.
    std::vector<RecognisedLine> recognise(const unsigned char* gray, int width, int height,
                                          int stride, int dpi, std::stop_token stop = {});

private:
    // The recogniser for pages of Latin text, loaded on the first such page; the Chinese one
    // when it cannot be loaded.
    tesseract::TessBaseAPI& latin();

    std::unique_ptr<tesseract::TessBaseAPI> chinese_;
    std::unique_ptr<tesseract::TessBaseAPI> latin_;
    bool latinFailed_ = false;
};

}  // namespace quor::ocr
