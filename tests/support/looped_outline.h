// A small hostile PDF for the tests: one page and an outline of `items` entries titled
// "Item 1" … "Item n", each pointing at the page, where every entry's /First points back at
// the first entry of the top level and the last entry's /Next points back at the first too.
// Expanding each entry's children naively lists the same entries again at every level, so an
// unbounded walk of a few hundred bytes never ends. Header-only: the command-line tests link
// no test library.
#pragma once

#include <QByteArray>
#include <QList>

namespace quor::test {

inline QByteArray loopedOutlinePdf(int items)
{
    // 1 catalog, 2 page tree, 3 page, 4 outline root, 5 … 4 + items the entries.
    const int first = 5;
    const int last = 4 + items;
    const auto ref = [](int id) { return QByteArray::number(id) + " 0 R"; };
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Outlines /First " + ref(first) + " /Last " + ref(last) + " /Count "
            + QByteArray::number(items) + " >>",
    };
    for (int id = first; id <= last; ++id) {
        const int next = id == last ? first : id + 1;
        objects << "<< /Title (Item " + QByteArray::number(id - first + 1) + ") /Parent 4 0 R"
                + " /Dest [3 0 R /Fit] /Next " + ref(next) + " /First " + ref(first)
                + " /Last " + ref(last) + " /Count " + QByteArray::number(items) + " >>";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    const QByteArray size = QByteArray::number(objects.size() + 1);
    pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return pdf;
}

}  // namespace quor::test
