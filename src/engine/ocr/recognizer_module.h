// The boundary between the engine and the text recognition module (quor-recognizer.so).
//
// Tesseract, Leptonica and the libraries they pull in (about forty, among them curl, TLS and
// LDAP) live only in the module, which the engine loads with dlopen the first time text is
// recognised; a program or command that never recognises text never loads them.
// The module exports one C function, quorRecognizerModule, giving this table (see
// program_module.h). Both sides are
// built together from this source tree, so C++ types (the result vector, the stop token) may
// cross the boundary; `version` guards against a stale module from another build.
// Threading: the functions of one recogniser must be called from one thread at a time.
#pragma once

#include "engine/ocr/text_recognizer.h"

#include <stop_token>
#include <vector>

namespace quor::ocr {

struct RecognizerModule {
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    // A new recogniser, or null when the language data cannot be loaded.
    void* (*create)() = nullptr;
    void (*destroy)(void* recognizer) = nullptr;
    // TextRecognizer::recognise of the recogniser, its lines put into *lines.
    void (*recognise)(void* recognizer, const unsigned char* gray, int width, int height, int stride,
                      int dpi, const std::stop_token* stop, std::vector<RecognisedLine>* lines) = nullptr;
};

// The name of the module's file and of its one exported function.
inline constexpr const char* recognizerModuleFile = "quor-recognizer.so";
inline constexpr const char* recognizerModuleEntry = "quorRecognizerModule";

}  // namespace quor::ocr
