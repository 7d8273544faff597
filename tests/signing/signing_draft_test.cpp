// SigningDraft: initial values, change notification only on real changes, clearContents, and
// refusal of values that placing text or a signature could not use.
#include "signing/signing_draft.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace quor {
namespace {

// Counts every change signal of a draft by property name.
struct ChangeCounter {
    // Reading a property that never signalled inserts a zero entry, so tests can compare any name
    // without looking it up first.
    std::map<std::string, int> counts;
    explicit ChangeCounter(SigningDraft& draft)
    {
        // The lambdas capture this and the connections last as long as the draft. The counter must
        // therefore stay where it is, and the draft must not change after the counter is gone.
        QObject::connect(&draft, &SigningDraft::textChanged, [this] { ++counts["text"]; });
        QObject::connect(&draft, &SigningDraft::textSizeChanged, [this] { ++counts["textSize"]; });
        QObject::connect(&draft, &SigningDraft::strokesChanged, [this] { ++counts["strokes"]; });
        QObject::connect(&draft, &SigningDraft::signatureWidthChanged,
                         [this] { ++counts["signatureWidth"]; });
        QObject::connect(&draft, &SigningDraft::writingColorChanged,
                         [this] { ++counts["writingColor"]; });
    }
    int total() const
    {
        // Compared with the count of a single property, the sum shows whether any other property
        // signalled as well.
        int n = 0;
        for (const auto& [name, count] : counts)
            n += count;
        return n;
    }
};

TEST(SigningDraft, NewDraftHasTheInitialValues)
{
    SigningDraft draft;
    EXPECT_TRUE(draft.text().isEmpty());
    EXPECT_EQ(draft.textSize(), 15);
    EXPECT_TRUE(draft.strokes().isEmpty());
    EXPECT_EQ(draft.signatureWidth(), 116);
    EXPECT_EQ(draft.writingColor(), 0);
    // rgb() sets the alpha byte, and the mask removes it so that the plain table number can be
    // compared.
    EXPECT_EQ(draft.ink().rgb() & 0xFFFFFF, 0x192F3Cu);
}

TEST(SigningDraft, ClearContentsEmptiesOnlyTextAndStrokes)
{
    SigningDraft draft;
    draft.setText(QStringLiteral("王小明"));
    draft.setStrokes({{QPointF(1, 1), QPointF(20, 30)}, {QPointF(40, 50), QPointF(40, 50)}});
    // These three values differ from the initial 15, 116 and 0, so a clearContents that reset them
    // would be noticed.
    draft.setTextSize(20);
    draft.setSignatureWidth(150);
    draft.setWritingColor(2);

    // Connected after the setters, so that only the signals of clearContents are counted.
    ChangeCounter counter(draft);
    draft.clearContents();

    EXPECT_TRUE(draft.text().isEmpty());
    EXPECT_TRUE(draft.strokes().isEmpty());
    EXPECT_EQ(draft.textSize(), 20);
    EXPECT_EQ(draft.signatureWidth(), 150);
    EXPECT_EQ(draft.writingColor(), 2);
    // Index 2 still selects the third ink.
    EXPECT_EQ(draft.ink().rgb() & 0xFFFFFF, 0xA43131u);
    EXPECT_EQ(counter.counts["text"], 1);
    EXPECT_EQ(counter.counts["strokes"], 1);
    EXPECT_EQ(counter.total(), 2);

    draft.clearContents();  // already empty: nobody is told
    EXPECT_EQ(counter.total(), 2);
}

TEST(SigningDraft, SettersNotifyOnlyWhenTheValueChanges)
{
    // At 30.5, QPointF's relative tolerance of about 1e-12 allows a difference of roughly 3e-11.
    // The 1e-13 added below is within it, yet doubles there are only about 4e-15 apart, so the
    // stored number does change.
    const Strokes one{{QPointF(10, 10), QPointF(30.5, 40)}};
    // Differs from `one` below QPointF's fuzzy equality; still a real edit.
    const Strokes nudged{{QPointF(10, 10), QPointF(30.5 + 1e-13, 40)}};

    // property must be spelt as a key of ChangeCounter, because a misspelt one would read as zero.
    struct Case {
        const char* property;
        std::function<void(SigningDraft&)> set;
        int expected;
    };
    // The cases come in pairs: first the value the draft already holds, then a different one. The
    // stroke lambdas refer to the locals above, which outlive the loop.
    const std::vector<Case> cases{
        {"textSize", [](SigningDraft& d) { d.setTextSize(15); }, 0},
        {"textSize", [](SigningDraft& d) { d.setTextSize(16); }, 1},
        {"signatureWidth", [](SigningDraft& d) { d.setSignatureWidth(116); }, 0},
        {"signatureWidth", [](SigningDraft& d) { d.setSignatureWidth(118); }, 1},
        {"text", [](SigningDraft& d) { d.setText(QString()); }, 0},
        {"text", [](SigningDraft& d) { d.setText(QStringLiteral("甲")); }, 1},
        {"writingColor", [](SigningDraft& d) { d.setWritingColor(0); }, 0},
        {"writingColor", [](SigningDraft& d) { d.setWritingColor(1); }, 1},
        {"strokes", [&](SigningDraft& d) { d.setStrokes(one); }, 0},
        {"strokes", [&](SigningDraft& d) { d.setStrokes(nudged); }, 1},
    };
    for (const Case& c : cases) {
        SigningDraft draft;
        // Set before the counter is connected: the stroke cases need `one` as the current value,
        // and this change must not be counted.
        draft.setStrokes(one);
        ChangeCounter counter(draft);
        c.set(draft);
        EXPECT_EQ(counter.counts[c.property], c.expected) << c.property;
        // The line above shows that the right property signalled, this one that no other did.
        EXPECT_EQ(counter.total(), c.expected) << c.property;
    }
}

TEST(SigningDraft, RefusesValuesThatCannotBePlaced)
{
    SigningDraft draft;
    ChangeCounter counter(draft);
    // With three inks the valid indexes are 0 to 2, so 3 and -1 are the nearest values outside.
    draft.setWritingColor(3);
    draft.setWritingColor(-1);
    draft.setTextSize(0);
    // Every ordered comparison with NaN is false, so a bare "size <= 0" test would let it through.
    // Infinity below likewise passes a test for positive values only.
    draft.setTextSize(std::numeric_limits<qreal>::quiet_NaN());
    draft.setSignatureWidth(-5);
    draft.setSignatureWidth(std::numeric_limits<qreal>::infinity());

    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(draft.writingColor(), 0);
    EXPECT_EQ(draft.textSize(), 15);
    EXPECT_EQ(draft.signatureWidth(), 116);
    EXPECT_TRUE(draft.ink().isValid());
}

}  // namespace
}  // namespace quor
