// LoadedRecognizer: a TextRecognizer that lives in the text recognition module
// quor-recognizer.so, loaded on the first construction (see recognizer_module.h for why, and
// program_module.h for where the module is looked for).
// Ownership and threading: as TextRecognizer: one recogniser per thread at a time. Loading is
// safe from any thread.
// Errors: the constructor throws std::runtime_error when the module cannot be found or loaded
// or the language data cannot be loaded; recognise() gives an empty result on failure.
#pragma once

#include "engine/ocr/text_recognizer.h"

#include <stop_token>
#include <vector>

namespace quor::ocr {

struct RecognizerModule;

class LoadedRecognizer {
public:
    LoadedRecognizer();
    ~LoadedRecognizer();
    LoadedRecognizer(const LoadedRecognizer&) = delete;
    LoadedRecognizer& operator=(const LoadedRecognizer&) = delete;

    // As TextRecognizer::recognise.
    std::vector<RecognisedLine> recognise(const unsigned char* gray, int width, int height, int stride,
                                          int dpi, std::stop_token stop = {});

private:
    const RecognizerModule* module_ = nullptr;
    void* recognizer_ = nullptr;
};

}  // namespace quor::ocr
