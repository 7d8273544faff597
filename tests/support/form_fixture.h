// Test helpers: generated PDF forms.
//
// formFixture: one A4 page with a field of every behaviour the form writer handles:
//   "comb"    text, comb of 6 cells, /DA 12 pt           Rect 50 740 290 770
//   "locked"  text, read-only, value "fixed"             Rect 300 740 500 770
//   "notes"   text, multi-line, /DA size 0 (auto)        Rect 50 560 250 680
//   "city"    combo box: 北京, 上海, 广州 (export "gz")   Rect 300 560 500 590
//   "agree"   check box (on state "Yes"), no appearance  Rect 300 620 315 635
//   "send"    push button                                Rect 300 650 360 670
//   "auto"    text, one line, /DA size 0 (auto)          Rect 50 500 250 530
//   "amount"  text, right aligned, at most 8 characters  Rect 300 500 500 530
// The form asks viewers to make appearances (/NeedAppearances true), as many generators do.
// rotatedFieldForm: one A4 page, a text field and a combo box (北京, 上海) turned by each of
// /MK /R 0, 90, 180 and 270, named "text<R>" and "choice<R>": wide for 0 and 180, tall for 90
// and 270 (the rectangles are in rotatedFieldRect).
// turnedPageForm: four A4 pages turned by /Rotate 0, 90, 180 and 270, each with two text
// fields (/DA 12 pt): "page<R>", not turned itself (its text runs along the page, so across
// the screen on a page turned by 90), Rect turnedPageFieldRect(true); and "screen<R>", turned
// by /MK /R R like its page so that its text reads upright on screen, Rect
// turnedPageFieldRect(false) on pages turned by 90 and 270, turnedPageFieldRect(true, true)
// (60 points below the other) else.
// choiceListForm: one A4 page with a multi-select list box "langs" (options en, fr, and 中文
// with export value "zh"; Rect 50 600 250 660) and a one-choice list box "size" (S, M, L;
// Rect 300 600 500 660), both /DA 12 pt.
// manyFieldForm: pages of four plain text fields each, named "p<page>f<index>" (1-based);
// fieldsOnPages the same with the number of fields given page by page (0: a page without).
// keyboardForm: two A4 pages with a field of every kind one reaches by Tab, and some one does
// not; each page's annotation list in this order (check boxes and radio buttons 15 points
// square, with on and off appearances):
//   page 1: "name" text (50 740 290 770); "agree" check box (on state "Yes"; 50 700);
//           "fixed" read-only check box (100 700); radio group "size" of two buttons, on
//           states "s" (50 660) and "m" (100 660); "send" push button (300 650 360 670);
//           "city" combo box 北京, 上海 (50 600 250 630)
//   page 2: "sig" signature field (50 740 250 770); "note" text (50 680 290 710); "extra"
//           check box (on state "Yes"; 50 640)
// radioForm: two A4 pages; on the first, in its annotation list's order (buttons 15 points
// square, with on and off appearances): radio group "size" (on states s, m, l at 50, 100 and
// 150 700) with group "colour" (red at 50 660, blue at 100 660) interleaved: s, red, m, l,
// blue; then the read-only radio group "tier" (a at 50 620, b at 100 620; b selected); "agree"
// check box (on state "Yes"; 50 580); "city" combo box 北京, 上海 (50 520 250 550). The second
// page is empty.
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QByteArray>
#include <QRectF>

#include <vector>

namespace quor::test {

QByteArray formFixture();
QByteArray rotatedFieldForm();
// The rectangle (x0, y0, x1, y1, PDF page space) of the text or choice field turned by rotation.
QRectF rotatedFieldRect(bool choice, int rotation);
QByteArray turnedPageForm();
QRectF turnedPageFieldRect(bool alongPage, bool below = false);
QByteArray choiceListForm();
QByteArray keyboardForm();
QByteArray radioForm();
QByteArray manyFieldForm(int pages, int fieldsPerPage = 4);
QByteArray fieldsOnPages(const std::vector<int>& fieldsPerPage);

}  // namespace quor::test
