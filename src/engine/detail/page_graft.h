// Internal to the engine: copying a page, with everything it uses, into another document.
//
// The page dictionary is copied as a new object that is not yet in the target's page tree;
// its contents, resources, boxes, rotation and annotations come along, inherited attributes
// made explicit. References to any other page (link destinations, /P of annotations of other
// pages, article beads) become null, so a copy never drags in the source's page tree;
// the annotations' /P point at the new page. Links keep what they need to be pointed at the
// copy of their page later (copied_links.h): named destinations become explicit, and copies
// from an open document note the page they came from and the pages their links led to.
// One GraftMap per copy keeps shared objects shared and maps source object numbers to target
// object numbers; with SharedContent, fonts and images equal to ones copied into the target
// before are taken from there (they are never edited in place, unlike pages, annotations and
// their appearances).
// Threading: both documents' thread. Errors: throws EngineFailure.
#pragma once

#include "engine/detail/pdf_ref.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace quor::detail {

// Fonts and images copied into a document, by content: pages copied one by one from the same
// file share them again in the target instead of each bringing its own copy.
struct SharedContent {
    struct Key {
        std::array<unsigned char, 32> digest{};  // of the copied dictionary and the stream bytes
        bool operator==(const Key& other) const { return digest == other.digest; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            size_t h = 0;
            std::memcpy(&h, key.digest.data(), sizeof h);
            return h;
        }
    };
    std::unordered_map<Key, int, KeyHash> objects;  // content -> target object number
};

// Objects nested deeper than this (only a damaged or hostile file has them) are cut off
// rather than copied, so that copying cannot exhaust the stack (nor MuPDF's stack of nested
// error handlers).
inline constexpr int kMaxGraftDepth = 200;

struct GraftMap {
    pdf_document* source = nullptr;
    pdf_document* target = nullptr;
    std::unordered_map<int, int> numbers;  // source object number -> target object number
    SharedContent* shared = nullptr;       // the target's shared fonts and images, if any
    int depth = 0;                         // nesting of the copy in progress
    std::int64_t serial = 0;               // the source's document serial (set by the calls)
    // The copies still being filled, one per nesting level (owned; dropped when a copy fails).
    std::array<pdf_obj*, kMaxGraftDepth> unfinished{};
};

// The new page object (an indirect reference in the target).
ObjRef graftPage(fz_context* ctx, GraftMap& map, pdf_obj* page);
// One more object copied with the same map (e.g. an annotation off the page's /Annots).
ObjRef graftObject(fz_context* ctx, GraftMap& map, pdf_obj* obj);

}  // namespace quor::detail
