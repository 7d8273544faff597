// Internal to the engine: Flate-compressed streams of a document.
// Ownership: addCompressedStream returns a new reference (indirect) the caller drops; dict is
// borrowed and becomes the stream's dictionary (it may be null for an empty one).
// deflateSized returns a new buffer the caller drops.
// Threading: the context's thread. Errors: throw MuPDF errors (call inside fz_try).
#pragma once

#include <cstddef>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor::detail {

// The data deflated (zlib format, as /FlateDecode reads it) at the given zlib level, with
// zlib's window and hash table sized to the data instead of the 32 KB window and 64 K-entry
// table zlib sets up (and clears) for every stream by default. A window as large as the data
// finds the same matches, so a short stream compresses as well as with the full window, for a
// fraction of the work: appearance streams are a few hundred bytes each, and setting up the
// full-size compressor cost over ten times more than compressing them.
fz_buffer* deflateSized(fz_context* ctx, const unsigned char* data, size_t length, int level);

pdf_obj* addCompressedStream(fz_context* ctx, pdf_document* doc, const char* data, size_t length, pdf_obj* dict);

// Streams shorter than this are stored as they are: deflating one saves a few dozen bytes at
// most (about what the /Filter entry it then needs takes), and building zlib's Huffman tables
// for it costs tens of thousands of instructions, whatever its length.
constexpr size_t kSmallStream = 256;

// A new stream object of dict (borrowed) holding data, Flate-compressed unless the data is
// small or compressing does not make it shorter (then stored as it is, without a filter); a
// new reference (indirect) the caller drops.
pdf_obj* addContentsStream(fz_context* ctx, pdf_document* doc, pdf_obj* dict, const char* data, size_t length);

// Compresses, in place, every stream of the document that has no filter and is not small,
// where deflating makes it shorter; for a document about to be written without the writer's
// own compression (which deflates every unfiltered stream, small ones included, with a
// full-size compressor each). Cross-reference and object streams are left to the writer,
// which drops them. Meant for the throwaway document a serialisation works on.
void compressPlainStreams(fz_context* ctx, pdf_document* doc);

// A stream compressPlainStreams replaced in a document that is to stay as it was: its object
// number and its data before (a reference the record holds).
struct ReplacedStream {
    int number = 0;
    fz_buffer* data = nullptr;
};

// compressPlainStreams for a document the user is editing, written once as it is: each stream
// compressed is recorded in replaced (cleared first), so that restorePlainStreams can put the
// data back once the bytes are written. replaced never grows here (this runs inside MuPDF's
// error handling): the caller reserves room for pdf_xref_len entries, and streams beyond its
// capacity are left plain. A stream that fails is left as it was.
void compressPlainStreams(fz_context* ctx, pdf_document* doc, std::vector<ReplacedStream>& replaced);

// Puts the recorded streams back as they were (unfiltered, their data, their length) and
// drops the records. Never throws; a stream that cannot be put back keeps its compressed data,
// which decodes to the same bytes.
void restorePlainStreams(fz_context* ctx, pdf_document* doc, std::vector<ReplacedStream>& replaced);

}  // namespace quor::detail
