// The text recognition module: TextRecognizer (Tesseract) behind the plain table of
// engine/ocr/recognizer_module.h. Built as quor-recognizer.so, loaded by LoadedRecognizer.
// Only quorRecognizerModule is exported; everything else is hidden.
#include "engine/ocr/recognizer_module.h"

#include <exception>

namespace {

using quor::ocr::RecognisedLine;
using quor::ocr::TextRecognizer;

void* create()
{
    try {
        return new TextRecognizer();
    } catch (const std::exception&) {
        return nullptr;  // no language data
    }
}

void destroy(void* recognizer)
{
    delete static_cast<TextRecognizer*>(recognizer);
}

void recognise(void* recognizer, const unsigned char* gray, int width, int height, int stride, int dpi,
               const std::stop_token* stop, std::vector<RecognisedLine>* lines)
{
    try {
        *lines = static_cast<TextRecognizer*>(recognizer)->recognise(gray, width, height, stride, dpi,
                                                                     stop ? *stop : std::stop_token());
    } catch (const std::exception&) {
        lines->clear();  // as a failed recognition: nothing found
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* quorRecognizerModule()
{
    static const quor::ocr::RecognizerModule table{quor::ocr::RecognizerModule::currentVersion, create,
                                                    destroy, recognise};
    return &table;
}
