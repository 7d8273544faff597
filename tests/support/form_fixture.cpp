/*
 * Writes PDF forms as text, object by object, and has buildPdf number the objects by position, so
 * each "n 0 R" must agree with the place of its target. Most forms pass widget bodies to build,
 * which lays out the pages and works out the numbers. keyboardForm and radioForm number everything
 * by hand, because their radio groups and shared appearances do not fit that layout. The two
 * rectangle functions are used by the forms themselves, so tests that call them get the positions
 * actually written.
 */
#include "support/form_fixture.h"

#include "support/corpus.h"

#include <vector>

namespace quor::test {

namespace {

QByteArray num(int n)
{
    return QByteArray::number(n);
}


// Catalog, pages, form, Helvetica; then for each page a page object, its content stream and
// its widgets. A page's /Rotate comes from rotations when given.
QByteArray build(const std::vector<std::vector<QByteArray>>& widgetsPerPage, const std::vector<int>& rotations = {})
{
    // Objects 1 to 4 are reserved now and filled at the end: their numbers are needed at once, but
    // the lists of pages and fields are complete only after the loop.
    std::vector<QByteArray> objects(4);
    QByteArray kids;
    QByteArray fields;
    for (const auto& widgets : widgetsPerPage) {
        // The number the page is about to get. The first page is 5, its content 6 and its widgets
        // start at 7; with eight widgets they end at 14 and the next page is 15.
        const int pageNumber = int(objects.size()) + 1;
        kids += num(pageNumber) + " 0 R ";
        QByteArray annots;
        for (size_t i = 0; i < widgets.size(); ++i) {
            // The 2 skips the page and its content stream, so it depends on the order of the
            // push_back calls below.
            annots += num(pageNumber + 2 + int(i)) + " 0 R ";
        }
        // Each widget is also its own field, so the same references serve the page's /Annots and
        // the form's /Fields.
        fields += annots;
        // The index comes from the element's address, so the loop variable must stay a reference
        // into widgetsPerPage.
        const size_t index = size_t(&widgets - widgetsPerPage.data());
        // Pages beyond the end of rotations get no /Rotate and so are shown unturned.
        const QByteArray rotate = index < rotations.size() ? " /Rotate " + num(rotations[index]) : QByteArray();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + rotate + " /Contents " +
                          num(pageNumber + 1) + " 0 R /Annots [" + annots + "] >>");
        objects.push_back(streamObject("BT /F1 9 Tf 50 800 Td (Form) Tj ET", "/X 0"));
        for (const QByteArray& body : widgets) {
            // A body cannot know its page's number when it is written; it carries @P, which is
            // replaced in this copy.
            QByteArray w = body;
            w.replace("@P", num(pageNumber));
            objects.push_back(w);
        }
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + num(int(widgetsPerPage.size())) + " >>";
    objects[2] = "<< /Fields [" + fields +
                 "] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> /NeedAppearances true >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    return buildPdf(objects);
}

QByteArray field(const QByteArray& entries)
{
    // /F 4 is the print flag, and /BC gives a black border. Callers must not add a second /MK
    // through entries, so turned widgets are written out in full instead.
    return "<< /Type /Annot /Subtype /Widget /F 4 /P @P 0 R /MK << /BC [0 0 0] >> " + entries + " >>";
}

}  // namespace

QByteArray formFixture()
{
    // /Ff holds the field flags: 16777216 comb, 1 read-only, 4096 multi-line, 131072 combo box,
    // 65536 push button. A comb needs /MaxLen for its number of cells. Options starting with FEFF
    // are UTF-16BE text; a pair in brackets gives the export value first, then the text shown.
    std::vector<QByteArray> widgets = {
        field("/FT /Tx /T (comb) /Ff 16777216 /MaxLen 6 /DA (/Helv 12 Tf 0 g) /Rect [50 740 290 770]"),
        field("/FT /Tx /T (locked) /Ff 1 /V (fixed) /DA (/Helv 12 Tf 0 g) /Rect [300 740 500 770]"),
        field("/FT /Tx /T (notes) /Ff 4096 /DA (/Helv 0 Tf 0 g) /Rect [50 560 250 680]"),
        field("/FT /Ch /T (city) /Ff 131072 /Opt [<FEFF53174EAC> <FEFF4E0A6D77> [(gz) <FEFF5E7F5DDE>]] "
              "/DA (/Helv 12 Tf 0 g) /Rect [300 560 500 590]"),
        field("/FT /Btn /T (agree) /DA (/ZaDb 0 Tf 0 g) /V /Off /AS /Off /AP << /N << /Yes << >> >> >> "
              "/Rect [300 620 315 635]"),
        field("/FT /Btn /T (send) /Ff 65536 /Rect [300 650 360 670]"),
        field("/FT /Tx /T (auto) /DA (/Helv 0 Tf 0 g) /Rect [50 500 250 530]"),
        field("/FT /Tx /T (amount) /Q 2 /MaxLen 8 /DA (/Helv 12 Tf 0 g) /Rect [300 500 500 530]"),
    };
    return build({widgets});
}

QRectF rotatedFieldRect(bool choice, int rotation)
{
    // Wide fields in two rows at the top, tall ones side by side below them.
    if (rotation == 0 || rotation == 180) {
        // Unturned fields are on the left, those turned by 180 on the right. The text field for
        // 180 is at 300 to 500 across and 700 to 730 up, the choice field 80 points lower.
        const double x = rotation == 0 ? 50 : 300;
        const double y = choice ? 620 : 700;
        // y grows upwards in page space, so QRectF's top() is the lower edge here. Written as
        // left, top, right, bottom, the numbers come out in the usual /Rect order.
        return QRectF(QPointF(x, y), QPointF(x + 200, y + 30));
    }
    // The offsets keep the four tall fields apart: text at 50 and 120, choice at 200 and 270, each
    // 30 wide. They end at 500, below the wide rows, which start at 620.
    const double x = 50 + (choice ? 150 : 0) + (rotation == 270 ? 70 : 0);
    return QRectF(QPointF(x, 300), QPointF(x + 30, 500));
}

QByteArray rotatedFieldForm()
{
    std::vector<QByteArray> widgets;
    for (bool choice : {false, true}) {
        for (int rotation : {0, 90, 180, 270}) {
            const QRectF r = rotatedFieldRect(choice, rotation);
            // The rectangles have whole coordinates, so the casts to int lose nothing.
            const QByteArray rect = "/Rect [" + num(int(r.left())) + ' ' + num(int(r.top())) + ' ' +
                                    num(int(r.right())) + ' ' + num(int(r.bottom())) + ']';
            const QByteArray name = (choice ? "choice" : "text") + num(rotation);
            const QByteArray kind = choice ? "/FT /Ch /Ff 131072 /Opt [<FEFF53174EAC> <FEFF4E0A6D77>]" : "/FT /Tx";
            // Written out rather than made with field(), because /R belongs inside the /MK
            // dictionary.
            widgets.push_back("<< /Type /Annot /Subtype /Widget /F 4 /P @P 0 R /MK << /BC [0 0 0] /R " +
                              num(rotation) + " >> " + kind + " /T (" + name + ") /DA (/Helv 12 Tf 0 g) " + rect +
                              " >>");
        }
    }
    return build({widgets});
}

QRectF turnedPageFieldRect(bool alongPage, bool below)
{
    // Only the field along the page moves down, from 640..670 to 580..610; below has no effect on
    // the tall one.
    const double down = below ? 60 : 0;
    // Both shapes measure 300 by 30 with the sides swapped, so the text has the same room in
    // either.
    return alongPage ? QRectF(QPointF(60, 640 - down), QPointF(360, 670 - down))
                     : QRectF(QPointF(420, 300), QPointF(450, 600));
}

QByteArray turnedPageForm()
{
    std::vector<std::vector<QByteArray>> pages;
    const std::vector<int> rotations = {0, 90, 180, 270};
    for (int rotation : rotations) {
        const QRectF flat = turnedPageFieldRect(true);
        const QRectF flatBelow = turnedPageFieldRect(true, true);
        const QRectF tall = turnedPageFieldRect(false);
        const auto rect = [](const QRectF& r) {
            return "/Rect [" + num(int(r.left())) + ' ' + num(int(r.top())) + ' ' + num(int(r.right())) + ' ' +
                   num(int(r.bottom())) + ']';
        };
        // Upright on screen: turned by the page's own turn (as made for a turned page); a
        // page turned by 90 or 270 shows it across, so it is tall in page space then.
        const bool across = rotation == 90 || rotation == 270;
        pages.push_back({
            field("/FT /Tx /T (page" + num(rotation) + ") /DA (/Helv 12 Tf 0 g) " + rect(flat)),
            "<< /Type /Annot /Subtype /Widget /F 4 /P @P 0 R /MK << /BC [0 0 0] /R " + num(rotation) +
                " >> /FT /Tx /T (screen" + num(rotation) + ") /DA (/Helv 12 Tf 0 g) " + rect(across ? tall : flatBelow) +
                " >>",
        });
    }
    // Pages were added in the order of rotations, so each index finds its own angle.
    return build(pages, rotations);
}

QByteArray choiceListForm()
{
    // Without the combo flag a choice field is a list box. 2097152 allows several selections;
    // "size" has no /Ff and so takes one.
    return build({{
        field("/FT /Ch /T (langs) /Ff 2097152 /Opt [(en) (fr) [(zh) <FEFF4E2D6587>]] /DA (/Helv 12 Tf 0 g) "
              "/Rect [50 600 250 660]"),
        field("/FT /Ch /T (size) /Opt [(S) (M) (L)] /DA (/Helv 12 Tf 0 g) /Rect [300 600 500 660]"),
    }});
}

QByteArray keyboardForm()
{
    // Unlike field(), this leaves the dictionary open and without /P, as the widgets are spread
    // over two pages.
    const QByteArray widget = "<< /Type /Annot /Subtype /Widget /F 4 /MK << /BC [0 0 0] >> ";
    // A 15 point box at x, y with an on appearance (object 21) and an off one (object 22).
    const auto box = [&](int x, int y, const QByteArray& on) {
        // The boxes share appearance objects 21 and 22 and differ only in the name of the on
        // state. /AS /Off shows them unchecked at first.
        return "/Rect [" + num(x) + ' ' + num(y) + ' ' + num(x + 15) + ' ' + num(y + 15) + "] /AP << /N << /" + on +
               " 21 0 R /Off 22 0 R >> >> /AS /Off";
    };
    // References are typed by hand, so inserting or removing an entry shifts all later numbers.
    // The empty object 20 keeps the appearances at 21 and 22. Radio group 10 is listed in /Fields
    // and its buttons 11 and 12 in /Annots, because the group itself has no rectangle on the page.
    const std::vector<QByteArray> objects = {
        // 1-4: catalog, pages, form, font
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 15 0 R] /Count 2 >>",
        "<< /Fields [7 0 R 8 0 R 9 0 R 10 0 R 13 0 R 14 0 R 17 0 R 18 0 R 19 0 R] "
        "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> /NeedAppearances true >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        // 5, 6: page 1
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R "
        "/Annots [7 0 R 8 0 R 9 0 R 11 0 R 12 0 R 13 0 R 14 0 R] >>",
        streamObject("BT /F1 9 Tf 50 800 Td (Form) Tj ET"),
        // 7-14: name, agree, fixed, size (group, then its buttons), send, city
        widget + "/P 5 0 R /FT /Tx /T (name) /DA (/Helv 12 Tf 0 g) /Rect [50 740 290 770] >>",
        widget + "/P 5 0 R /FT /Btn /T (agree) /V /Off " + box(50, 700, "Yes") + " >>",
        widget + "/P 5 0 R /FT /Btn /T (fixed) /Ff 1 /V /Off " + box(100, 700, "Yes") + " >>",
        "<< /FT /Btn /Ff 49152 /T (size) /V /Off /Kids [11 0 R 12 0 R] >>",
        widget + "/P 5 0 R /Parent 10 0 R " + box(50, 660, "s") + " >>",
        widget + "/P 5 0 R /Parent 10 0 R " + box(100, 660, "m") + " >>",
        widget + "/P 5 0 R /FT /Btn /T (send) /Ff 65536 /Rect [300 650 360 670] >>",
        widget + "/P 5 0 R /FT /Ch /T (city) /Ff 131072 /Opt [<FEFF53174EAC> <FEFF4E0A6D77>] "
                 "/DA (/Helv 12 Tf 0 g) /Rect [50 600 250 630] >>",
        // 15, 16: page 2
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 16 0 R "
        "/Annots [17 0 R 18 0 R 19 0 R] >>",
        streamObject("BT /F1 9 Tf 50 800 Td (Page 2) Tj ET"),
        // 17-19: sig, note, extra
        widget + "/P 15 0 R /FT /Sig /T (sig) /Rect [50 740 250 770] >>",
        widget + "/P 15 0 R /FT /Tx /T (note) /DA (/Helv 12 Tf 0 g) /Rect [50 680 290 710] >>",
        widget + "/P 15 0 R /FT /Btn /T (extra) /V /Off " + box(50, 640, "Yes") + " >>",
        // 20: unused; 21, 22: on and off appearances of the boxes
        "<< >>",
        streamObject("0 g 3 3 9 9 re f", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]"),
        streamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]"),
    };
    return buildPdf(objects);
}

QByteArray radioForm()
{
    // All widgets are on the first page, so /P can be fixed here.
    const QByteArray widget = "<< /Type /Annot /Subtype /Widget /F 4 /P 5 0 R /MK << /BC [0 0 0] >> ";
    // A 15 point box at x, y with an on appearance (object 21) and an off one (object 22).
    const auto box = [&](int x, int y, const QByteArray& on) {
        return "/Rect [" + num(x) + ' ' + num(y) + ' ' + num(x + 15) + ' ' + num(y + 15) + "] /AP << /N << /" + on +
               " 21 0 R /Off 22 0 R >> >> /AS /Off";
    };
    const auto button = [&](int group, int x, int y, const QByteArray& on) {
        // The button has no /FT, /Ff or /T of its own and inherits them from its group. The
        // group's /Kids must name it in turn.
        return widget + "/Parent " + num(group) + " 0 R " + box(x, y, on) + " >>";
    };
    // Objects 12 to 18 stand in the page's annotation order, so group 7 owns 12, 14 and 15 while
    // group 8 owns 13 and 16. "agree" and "city" have lower numbers but come last in /Annots. The
    // flags 49153 are the 49152 of the other groups plus 1 for read-only.
    const std::vector<QByteArray> objects = {
        // 1-4: catalog, pages, form, font
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 6 0 R] /Count 2 >>",
        "<< /Fields [7 0 R 8 0 R 9 0 R 10 0 R 11 0 R] "
        "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> /NeedAppearances true >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        // 5, 6: the pages
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 19 0 R "
        "/Annots [12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 10 0 R 11 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 20 0 R >>",
        // 7-9: the radio groups size, colour and the read-only tier (b selected)
        "<< /FT /Btn /Ff 49152 /T (size) /V /Off /Kids [12 0 R 14 0 R 15 0 R] >>",
        "<< /FT /Btn /Ff 49152 /T (colour) /V /Off /Kids [13 0 R 16 0 R] >>",
        "<< /FT /Btn /Ff 49153 /T (tier) /V /b /Kids [17 0 R 18 0 R] >>",
        // 10, 11: agree, city
        widget + "/FT /Btn /T (agree) /V /Off " + box(50, 580, "Yes") + " >>",
        widget + "/FT /Ch /T (city) /Ff 131072 /Opt [<FEFF53174EAC> <FEFF4E0A6D77>] "
                 "/DA (/Helv 12 Tf 0 g) /Rect [50 520 250 550] >>",
        // 12-18: the buttons, size's and colour's interleaved
        button(7, 50, 700, "s"),
        button(8, 50, 660, "red"),
        button(7, 100, 700, "m"),
        button(7, 150, 700, "l"),
        button(8, 100, 660, "blue"),
        button(9, 50, 620, "a"),
        button(9, 100, 620, "b"),
        // 19, 20: the pages' contents; 21, 22: on and off appearances of the boxes
        streamObject("BT /F1 9 Tf 50 800 Td (Radio) Tj ET"),
        streamObject("BT /F1 9 Tf 50 800 Td (Page 2) Tj ET"),
        streamObject("0 g 3 3 9 9 re f", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]"),
        streamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]"),
    };
    return buildPdf(objects);
}

QByteArray manyFieldForm(int pages, int fieldsPerPage)
{
    return fieldsOnPages(std::vector<int>(size_t(pages), fieldsPerPage));
}

QByteArray fieldsOnPages(const std::vector<int>& fieldsPerPage)
{
    std::vector<std::vector<QByteArray>> all;
    // Pages and fields count from 1 because the numbers go into the names; a count of 0 gives a
    // page with an empty /Annots.
    for (int p = 1; p <= int(fieldsPerPage.size()); ++p) {
        std::vector<QByteArray> widgets;
        for (int f = 1; f <= fieldsPerPage[size_t(p - 1)]; ++f) {
            // Rows are 60 points apart and 24 high: field 1 spans 696 to 720, field 2 spans 636 to
            // 660. Field 12, at 36 to 60, is the last one inside the page.
            const int top = 780 - f * 60;
            widgets.push_back(field("/FT /Tx /T (p" + num(p) + "f" + num(f) + ") /DA (/Helv 11 Tf 0 g) /Rect [60 " +
                                    num(top - 24) + " 400 " + num(top) + "]"));
        }
        all.push_back(widgets);
    }
    return build(all);
}

}  // namespace quor::test
