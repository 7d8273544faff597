// OrderedPageWork: per-page work of a batch export spread over a few threads, with the results
// handed back one by one in page order.
//
// Every worker thread reads its own engine document from the snapshot bytes (engine documents
// are not shared between threads) and runs `produce` for the positions it takes; the calling
// thread receives each result through `consume` in position order, so files are still written
// in order and progress still counts up one page at a time.
// Memory: a worker takes position j only while j < (next position to consume) + workers, so at
// most `workers` pages are drawn or waiting at any moment.
// Threading: run() blocks the calling thread until every result was consumed, a failure was
// reached, or stop was requested; it joins its threads before it returns or throws.
// Errors: an exception thrown by produce for position j is rethrown on the calling thread when
// position j is reached (so the first failing page in order is the one reported, as in a
// serial loop); anything consume throws is passed on. CancelledError when stop is requested
// before a position is consumed. With one worker everything runs on the calling thread with
// the document given.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <stop_token>

namespace quor {

class PDFDocument;

// What one page of an image export produced: encoded bytes and, for pages that become part of
// a larger file, the picture's pixel size and the page's displayed size in points.
struct PageOutput {
    QByteArray bytes;
    QSize pixels;
    QSizeF size;
};

namespace OrderedPageWork {

// The number of workers for `pages` pages: the processor's cores, at most 4, at most pages.
int workerCount(int pages);

using Produce = std::function<PageOutput(PDFDocument& document, int position)>;
using Consume = std::function<void(int position, PageOutput output)>;

// Runs produce for positions 0..total-1 on `workers` threads and consume on the calling thread
// in order. `document` is the caller's document of `data`, used when workers is 1.
void run(const QByteArray& data, PDFDocument& document, int total, int workers, std::stop_token stop,
         const Produce& produce, const Consume& consume);

}  // namespace OrderedPageWork

}  // namespace quor
