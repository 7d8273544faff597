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
// manyFieldForm: pages of four plain text fields each, named "p<page>f<index>" (1-based).
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QByteArray>

namespace quor::test {

QByteArray formFixture();
QByteArray manyFieldForm(int pages, int fieldsPerPage = 4);

}  // namespace quor::test
