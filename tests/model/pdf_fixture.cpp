/*
 * Writes whole PDF documents as bytes and hands them to the engine, so that tests choose the
 * pages, annotations and outline themselves. build() takes object numbers from the Writer before
 * the bodies that refer to them are written, and finish() joins the bodies and derives the
 * cross-reference table from their real offsets. open() parses the result. numberedPages() puts a
 * page's index into its media box width and numberOf() reads it back, so both must use the same
 * base of 400 and step of 10 points.
 */
#include "pdf_fixture.h"

#include "engine/pdf_document.h"

#include <cmath>
#include <functional>

namespace quor::fixture {

namespace {

// Parentheses delimit a PDF string and the backslash escapes, so all three get a backslash in
// front: a(b becomes a\(b. Characters outside Latin-1 do not survive toLatin1().
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Fixed notation matters because PDF numbers have no exponent form; 72 is written as 72.000.
QByteArray num(double v)
{
    return QByteArray::number(v, 'f', 3);
}

class Writer {
public:
    // Numbers start at 1, since object 0 heads the free list in the table. The body stays empty
    // until set() is called with the number.
    int reserve()
    {
        objects_.emplace_back();
        return static_cast<int>(objects_.size());
    }
    void set(int id, const QByteArray& body) { objects_[id - 1] = body; }
    QByteArray finish(int root) const
    {
        QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
        std::vector<qsizetype> offsets;
        for (size_t i = 0; i < objects_.size(); ++i) {
            // The offset is taken before the object is appended, so it points at the object's
            // first byte: the header is 15 bytes long, so object 1 starts at 15.
            offsets.push_back(out.size());
            out += QByteArray::number(static_cast<int>(i) + 1) + " 0 obj\n" + objects_[i]
                + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(static_cast<int>(objects_.size()) + 1) + "\n";
        out += "0000000000 65535 f \n";
        // Readers find a table entry by its fixed size, so each must be 20 bytes: ten digits, a
        // space, five digits, a space, the letter, a space and the newline.
        for (qsizetype offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(objects_.size()) + 1)
            + " /Root " + QByteArray::number(root) + " 0 R >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<QByteArray> objects_;
};

QByteArray ref(int id)
{
    return QByteArray::number(id) + " 0 R";
}

}  // namespace

QString annot(const QString& subtype, double x0, double y0, double x1, double y1,
              const QString& extra)
{
    return QString("<< /Type /Annot /Subtype /%1 /Rect [%2 %3 %4 %5] %6 >>")
        .arg(subtype)
        .arg(x0)
        .arg(y0)
        .arg(x1)
        .arg(y1)
        .arg(extra);
}

double lineBaseline(const Page& page, int line)
{
    return page.y + page.height - 100 - 40.0 * line;
}

QByteArray build(const std::vector<Page>& pages, const std::vector<Outline>& outline)
{
    Writer w;
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.reserve();
    w.set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // Page numbers are taken before any page is written because the page tree and the outline
    // refer to them. Three numbers are used above, so page i is object 4 + i.
    std::vector<int> pageIds;
    for (size_t i = 0; i < pages.size(); ++i)
        pageIds.push_back(w.reserve());
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        QByteArray content;
        for (int l = 0; l < p.lines.size(); ++l) {
            content += "BT /F1 14 Tf " + num(p.x + 72) + " " + num(lineBaseline(p, l)) + " Td (" + escaped(p.lines[l])
                + ") Tj ET\n";
        }
        const int stream = w.reserve();
        w.set(stream, "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                          + "endstream");
        QByteArray annots;
        for (const QString& a : p.annots) {
            const int id = w.reserve();
            w.set(id, a.toLatin1());
            annots += ref(id) + " ";
        }
        QByteArray dict = "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [" + num(p.x) + " " + num(p.y) + " "
            + num(p.x + p.width) + " " + num(p.y + p.height) + "] /Rotate " + QByteArray::number(p.rotate)
            + " /Resources << /Font << /F1 " + ref(font) + " >> >> /Contents " + ref(stream);
        if (!annots.isEmpty())
            dict += " /Annots [" + annots + "]";
        w.set(pageIds[i], dict + " >>");
    }
    QByteArray kids;
    for (int id : pageIds)
        kids += ref(id) + " ";
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count "
                    + QByteArray::number(static_cast<int>(pages.size())) + " >>");

    QByteArray root = "<< /Type /Catalog /Pages " + ref(tree);
    if (!outline.empty()) {
        // Returns the ids of the written entries of one level; each gets its parent.
        std::function<std::vector<int>(const std::vector<Outline>&, int)> level;
        // Held in a std::function so that the lambda can call itself. The numbers of a whole level
        // are taken first, because an entry names its next sibling before that one is written.
        level = [&](const std::vector<Outline>& items, int parent) {
            std::vector<int> ids;
            for (size_t i = 0; i < items.size(); ++i)
                ids.push_back(w.reserve());
            for (size_t i = 0; i < items.size(); ++i) {
                const Outline& o = items[i];
                QByteArray d = "<< /Title (" + escaped(o.title) + ") /Parent " + ref(parent);
                if (i > 0)
                    d += " /Prev " + ref(ids[i - 1]);
                if (i + 1 < items.size())
                    d += " /Next " + ref(ids[i + 1]);
                if (o.page >= 0) {
                    const QByteArray dest = "[" + ref(pageIds[o.page]) + " /Fit]";
                    d += o.viaAction ? " /A << /S /GoTo /D " + dest + " >>" : " /Dest " + dest;
                }
                const std::vector<int> children = level(o.children, ids[i]);
                if (!children.empty()) {
                    d += " /First " + ref(children.front()) + " /Last " + ref(children.back())
                        + " /Count " + QByteArray::number(static_cast<int>(children.size()));
                }
                w.set(ids[i], d + " >>");
            }
            return ids;
        };
        const int outlines = w.reserve();
        const std::vector<int> top = level(outline, outlines);
        w.set(outlines, "<< /Type /Outlines /First " + ref(top.front()) + " /Last "
                            + ref(top.back()) + " /Count "
                            + QByteArray::number(static_cast<int>(top.size())) + " >>");
        root += " /Outlines " + ref(outlines);
    }
    w.set(catalog, root + " >>");
    return w.finish(catalog);
}

std::shared_ptr<PDFDocument> open(const std::vector<Page>& pages,
                                  const std::vector<Outline>& outline)
{
    return PDFDocument::fromData(build(pages, outline));
}

std::vector<Page> numberedPages(int n)
{
    std::vector<Page> pages;
    for (int i = 0; i < n; ++i)
        pages.push_back(Page{0, 0, 400.0 + 10 * i, 600.0 + 10 * i, 0, {}, {}});
    return pages;
}

// A width of 430 gives 3. 425 gives 2.5, which rounds to 3 and is off by half, so the result is
// -1; the default width 595 fails the same way at 19.5. The tolerance amounts to 0.01 points.
int numberOf(double mediaWidth)
{
    const double k = (mediaWidth - 400) / 10;
    const int rounded = static_cast<int>(k + 0.5);
    return std::abs(k - rounded) < 1e-3 && rounded >= 0 ? rounded : -1;
}

std::vector<Outline> chain(int levels)
{
    std::vector<Outline> top;
    // Points to the list that takes the next entry. Each list gets a single entry, so none grows
    // after a pointer into it was taken.
    std::vector<Outline>* at = &top;
    for (int k = 0; k < levels; ++k) {
        at->push_back(Outline{QString("L%1").arg(k), 0, false, {}});
        at = &at->back().children;
    }
    return top;
}

}  // namespace quor::fixture
