// Typing through an input method, as fcitx5 or IBus deliver Chinese to a Qt text field: the
// field first shows a composition (the pinyin being typed, not yet text) and then receives the
// chosen characters as a commit string. composeChinese checks that a field takes part in input
// methods at all, keeps the composition out of its text, and keeps the committed characters.
// Header-only; for widget test programs (they link Qt Widgets). Threading: the UI thread.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace quor::testing {

// The text a field holds, as an input method reads it back.
inline QString surroundingText(QWidget* field)
{
    return field->inputMethodQuery(Qt::ImSurroundingText).toString();
}

// Composes "zhang san" and commits "张三" at the field's cursor (end of its current text).
inline void composeChinese(QWidget* field, const QString& committed = QStringLiteral("张三"))
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->testAttribute(Qt::WA_InputMethodEnabled)) << "the field refuses input methods";
    ASSERT_TRUE(field->inputMethodQuery(Qt::ImEnabled).toBool()) << "the field refuses input methods";
    const QString before = surroundingText(field);

    const QString pinyin = QStringLiteral("zhang san");
    QInputMethodEvent composing(pinyin, {QInputMethodEvent::Attribute(
                                           QInputMethodEvent::Cursor, int(pinyin.size()), 1, {})});
    QApplication::sendEvent(field, &composing);
    EXPECT_EQ(surroundingText(field), before) << "the composition became text before it was chosen";

    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(surroundingText(field), before + committed);
}

}  // namespace quor::testing
