// Filling in form fields through the session: one undoable edit of the page that leaves the
// marks alone; undo and redo bring back both the value and what the page shows; verified copies
// carry the values, and a copy of some pages only their fields.
#include "engine/pdf_form.h"
#include "model_test_support.h"
#include "support/form_fixture.h"

#include <QFile>

namespace quor {
namespace {

using testing::corpus;
using testing::errorOf;

// Reads the fields from the document anew on each call, so it sees the state after an edit, undo
// or redo. The marker text keeps a field that does not exist apart from one whose value is empty.
QString valueOf(PDFDocument& document, const QString& name)
{
    for (const PDFFormField& f : formFields(document))
        if (f.name == name)
            return f.value;
    return QStringLiteral("<missing>");
}

std::unique_ptr<DocumentSession> fixtureSession()
{
    auto document = PDFDocument::fromData(test::formFixture());
    // ASSERT_TRUE needs a function returning void, so a document that fails to load is reported
    // here without ending the helper.
    EXPECT_TRUE(document);
    return std::make_unique<DocumentSession>(document, QDir::temp().filePath("form.pdf"));
}

// Compares rendered images as well as field values, since a value could be restored while the page
// still draws the old one.
TEST(FormEdits, SettingAValueIsOneUndoableEditThatRestoresValueAndDrawing)
{
    auto document = PDFDocument::fromFile(corpus("012-libreoffice-form/libreoffice-form.pdf"));
    ASSERT_TRUE(document);
    auto session = std::make_unique<DocumentSession>(document, corpus("012-libreoffice-form/libreoffice-form.pdf"));
    const auto page = session->pages().front();
    const QUuid version = page->version();
    // Form fields are not marks, so this count has to stay the same through the edit, undo and
    // redo.
    const size_t marks = session->marks().size();
    const QImage before = page->pdf()->render(2);
    ASSERT_FALSE(session->history().dirty());

    session->setFieldValue(QStringLiteral("First Name"), QStringLiteral("张三"));
    // The session works on this same document object, so its fields can be read here without going
    // through the session.
    EXPECT_EQ(valueOf(*document, QStringLiteral("First Name")), QStringLiteral("张三"));
    EXPECT_NE(page->version(), version);
    EXPECT_TRUE(session->history().dirty());
    EXPECT_TRUE(session->history().canUndo());
    EXPECT_EQ(session->marks().size(), marks);
    const QImage filled = page->pdf()->render(2);
    EXPECT_NE(filled, before);

    session->undo();
    // The file comes with "Alice" in this field, so undo has to return to that value and not to an
    // empty one.
    EXPECT_EQ(valueOf(*document, QStringLiteral("First Name")), QStringLiteral("Alice"));
    EXPECT_EQ(page->pdf()->render(2), before) << "undo does not bring back the drawn value";
    EXPECT_FALSE(session->history().dirty());

    session->redo();
    EXPECT_EQ(valueOf(*document, QStringLiteral("First Name")), QStringLiteral("张三"));
    EXPECT_EQ(page->pdf()->render(2), filled);
    EXPECT_EQ(session->marks().size(), marks);
}

// Five different reasons to refuse: an unknown name, a read-only field, a value that is not among
// the options, 7 characters where 6 are allowed, and a field that takes no value at all.
TEST(FormEdits, RefusalsExplainInChineseAndChangeNothing)
{
    auto session = fixtureSession();
    const struct {
        const char* name;
        QString value;
        QString message;
    } cases[] = {
        {"nobody", QStringLiteral("x"), QStringLiteral("没有名为“nobody”的表单域。")},
        {"locked", QStringLiteral("x"), QStringLiteral("表单域“locked”是只读的，不能填写。")},
        {"city", QStringLiteral("深圳"), QStringLiteral("“深圳”不是表单域“city”的可选值。")},
        {"comb", QStringLiteral("1234567"), QStringLiteral("表单域“comb”最多只能填写 6 个字符。")},
        {"send", QStringLiteral("x"), QStringLiteral("表单域“send”不能填写。")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { session->setFieldValue(QString::fromUtf8(c.name), c.value); }), c.message);
    }
    // One session is used for all cases, so a single check after the loop covers an edit recorded
    // by any of them.
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_FALSE(session->history().dirty());
}

// The form has three pages with two fields each. Field names count pages from 1 while the session
// counts from 0, so p3f2 sits on pages()[2].
TEST(FormEdits, VerifiedCopiesCarryTheValuesAndSelectedPagesOnlyTheirFields)
{
    auto document = PDFDocument::fromData(test::manyFieldForm(3, 2));
    ASSERT_TRUE(document);
    DocumentSession session(document, QDir::temp().filePath("many.pdf"));
    // Fields of two pages in one edit: both pages are shown anew, and undo takes both back.
    const QUuid third = session.pages()[2]->version();
    session.setFieldValues({{QStringLiteral("p1f1"), QStringLiteral("第一页")},
                            {QStringLiteral("p3f2"), QStringLiteral("第三页 Third")}});
    EXPECT_NE(session.pages()[2]->version(), third);
    // Both fields were set in one call, so this single undo has to empty them both.
    session.undo();
    EXPECT_EQ(valueOf(*document, QStringLiteral("p1f1")), QString());
    EXPECT_EQ(valueOf(*document, QStringLiteral("p3f2")), QString());
    // The values must be back before writing, because the copies take the document as it is now.
    session.redo();
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.pdf");
    session.writeCopy(whole);
    auto copy = PDFDocument::fromFile(whole);
    ASSERT_TRUE(copy);
    EXPECT_EQ(valueOf(*copy, QStringLiteral("p1f1")), QStringLiteral("第一页"));
    EXPECT_EQ(valueOf(*copy, QStringLiteral("p3f2")), QStringLiteral("第三页 Third"));

    const QString part = dir.filePath("part.pdf");
    // Index 2 selects the third page alone, so just p3f1 and p3f2 may remain in the copy.
    session.writeCopy(part, std::set<int>{2});
    auto partCopy = PDFDocument::fromFile(part);
    ASSERT_TRUE(partCopy);
    std::vector<QString> names;
    for (const PDFFormField& f : formFields(*partCopy))
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("p3f1"), QStringLiteral("p3f2")}));
    EXPECT_EQ(valueOf(*partCopy, QStringLiteral("p3f2")), QStringLiteral("第三页 Third"));
    // The field list shows only what the form still refers to. Searching the raw bytes also finds
    // a field object that was left in the file with nothing pointing to it.
    QFile raw(part);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("(p1f1)")) << "a field of a page left out travels with the copy";
}

// Several options of a multi-select list in one edit: undo and redo bring back the list and its
// drawing; an option the list does not have is named in the refusal.
TEST(FormEdits, MultiSelectChoicesAreOneUndoableEdit)
{
    auto document = PDFDocument::fromData(test::choiceListForm());
    ASSERT_TRUE(document);
    DocumentSession session(document, QDir::temp().filePath("lists.pdf"));
    // Reads the list of chosen values, where valueOf() reads the single one. The marker entry
    // keeps a missing field from passing as a list with nothing chosen.
    auto chosen = [&] {
        for (const PDFFormField& f : formFields(*document))
            if (f.name == QLatin1String("langs"))
                return f.values;
        return std::vector<QString>{QStringLiteral("<missing>")};
    };
    // A first value makes every field of the form drawn (it asked viewers for appearances).
    session.setFieldValue(QStringLiteral("size"), QStringLiteral("M"));
    // Taken after that first edit, because undoing the list's edit returns to this state and not
    // to the untouched form.
    const QImage before = session.pages().front()->pdf()->render(1);
    // For several choices the single value stays empty and the list is passed as the third member.
    // An option may be named by its stored value, like "fr", or by its label: "中文" is read back as
    // "zh".
    session.setFieldValues({{QStringLiteral("langs"), QString(), std::vector<QString>{"fr", "中文"}}});
    EXPECT_EQ(chosen(), (std::vector<QString>{QStringLiteral("fr"), QStringLiteral("zh")}));
    const QImage filled = session.pages().front()->pdf()->render(1);
    EXPECT_NE(filled, before);
    session.undo();
    EXPECT_TRUE(chosen().empty());
    EXPECT_EQ(session.pages().front()->pdf()->render(1), before);
    session.redo();
    EXPECT_EQ(chosen(), (std::vector<QString>{QStringLiteral("fr"), QStringLiteral("zh")}));
    EXPECT_EQ(session.pages().front()->pdf()->render(1), filled);

    // One unknown option refuses the whole list, so "en" is not chosen either and the earlier
    // choice stays.
    EXPECT_EQ(errorOf([&] {
                  session.setFieldValues({{QStringLiteral("langs"), QString(), std::vector<QString>{"en", "de"}}});
              }),
              QStringLiteral("“de”不是表单域“langs”的可选值。"));
    // The field took "M" alone above, but not two options at once. The message then names both,
    // joined into one text.
    EXPECT_EQ(errorOf([&] {
                  session.setFieldValues({{QStringLiteral("size"), QString(), std::vector<QString>{"S", "M"}}});
              }),
              QStringLiteral("“S、M”不是表单域“size”的可选值。"));
    EXPECT_EQ(chosen(), (std::vector<QString>{QStringLiteral("fr"), QStringLiteral("zh")}));
}

}  // namespace
}  // namespace quor
