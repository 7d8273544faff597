// Test documents for searching: pages of plain text lines written with the engine's PDF
// builder (an embedded CJK-capable font, so full-width forms and Chinese round-trip through
// the page text), and a small event-loop wait.
#pragma once

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace quor::testing {

// One page per entry, each line of a page on its own baseline from the top down. An empty
// page has no text at all (like a scanned page without a text layer).
inline std::shared_ptr<PDFDocument> textDocument(const std::vector<std::vector<QString>>& pages)
{
    PDFBuilder builder;
    for (const auto& lines : pages) {
        const int index = builder.addPage(QSizeF(595, 842));
        double y = 800;
        for (const QString& line : lines) {
            TextLine text;
            text.text = line;
            text.origin = QPointF(40, y);
            text.size = 11;
            builder.page(index).add(text);
            y -= 18;
        }
    }
    return builder.document();
}

// Runs the event loop until condition holds; false after timeoutMs without it.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    return true;
}

// Runs the event loop for ms milliseconds.
inline void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
}

}  // namespace quor::testing
