#include "engine/ocr/loaded_recognizer.h"

#include "engine/ocr/recognizer_module.h"
#include "engine/program_module.h"

#include <stdexcept>

namespace quor::ocr {

namespace {

// The module's table; null when it cannot be loaded or comes from another build.
const RecognizerModule* loadModule()
{
    // Global, so that the OpenMP library Tesseract brings along can be found by name (the
    // recogniser keeps OpenMP serial through a run-time lookup).
    const auto* table = static_cast<const RecognizerModule*>(
        ProgramModule::load(recognizerModuleFile, recognizerModuleEntry, true));
    return table && table->version == RecognizerModule::currentVersion ? table : nullptr;
}

}  // namespace

LoadedRecognizer::LoadedRecognizer() : module_(loadModule())
{
    if (!module_) {
        throw std::runtime_error("the text recognition module could not be loaded");
    }
    recognizer_ = module_->create();
    if (!recognizer_) {
        throw std::runtime_error("text recognition data could not be loaded");
    }
}

LoadedRecognizer::~LoadedRecognizer()
{
    module_->destroy(recognizer_);
}

std::vector<RecognisedLine> LoadedRecognizer::recognise(const unsigned char* gray, int width, int height,
                                                        int stride, int dpi, std::stop_token stop)
{
    std::vector<RecognisedLine> lines;
    module_->recognise(recognizer_, gray, width, height, stride, dpi, &stop, &lines);
    return lines;
}

}  // namespace quor::ocr
