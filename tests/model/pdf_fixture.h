// Small PDF documents written by hand for the model tests: pages of chosen sizes and
// rotations with lines of Helvetica text, raw annotation dictionaries, and an outline whose
// entries point at pages by destination or by go-to action (or at nothing).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quor {
class PDFDocument;
}

namespace quor::fixture {

struct Page {
    double x = 0;  // media box origin
    double y = 0;
    double width = 595;
    double height = 842;
    int rotate = 0;
    // Lines of ASCII text at x = x + 72, the first 100 points below the top, 40 points apart,
    // 14-point Helvetica.
    QStringList lines;
    // Annotation dictionaries written as given, e.g. "<< /Subtype /Link /Rect [0 0 9 9] >>".
    QStringList annots;
};

struct Outline {
    QString title;
    int page = -1;          // target page index; -1 for none
    bool viaAction = false; // a /GoTo action instead of a /Dest
    std::vector<Outline> children;
};

// An annotation dictionary of the subtype with the rectangle (page space) and extra entries.
QString annot(const QString& subtype, double x0, double y0, double x1, double y1,
              const QString& extra = {});

// Where line i of a page sits (baseline y in page space).
double lineBaseline(const Page& page, int line);

QByteArray build(const std::vector<Page>& pages, const std::vector<Outline>& outline = {});
std::shared_ptr<PDFDocument> open(const std::vector<Page>& pages,
                                  const std::vector<Outline>& outline = {});
// n plain pages, page i being (400 + 10 i) by (600 + 10 i) points so that pages can be told
// apart by their media box after any edit.
std::vector<Page> numberedPages(int n);
// Index of a page of numberedPages from its media box width; -1 when not one of them.
int numberOf(double mediaWidth);
// A chain of nested entries, each pointing at page 0, depth 0 to levels - 1; entry k is
// titled "L<k>".
std::vector<Outline> chain(int levels);

}  // namespace quor::fixture
