// SelectModifiers: the keyboard modifiers that change how a click selects pages. Shift
// extends a range from the anchor; Command (the Ctrl key here) adds or removes one page.
// Threading: any thread. Nothing throws.
#pragma once

#include <Qt>
#include <QFlags>

namespace quor {

enum class SelectModifier { shift = 0x1, command = 0x2 };
Q_DECLARE_FLAGS(SelectModifiers, SelectModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(SelectModifiers)

// The page-selection modifiers held in a Qt input event: Shift as shift, Ctrl as command.
inline SelectModifiers selectModifiers(Qt::KeyboardModifiers keys)
{
    SelectModifiers modifiers;
    if (keys.testFlag(Qt::ShiftModifier))
        modifiers |= SelectModifier::shift;
    if (keys.testFlag(Qt::ControlModifier))
        modifiers |= SelectModifier::command;
    return modifiers;
}

}  // namespace quor
