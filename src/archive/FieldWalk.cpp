#include "FieldWalk.h"

#include "EditorAccess.h"

#include <QWidget>

namespace tolvane {

bool FieldWalk::isShown(const QWidget* editor)
{
    // Hidden fields (switched off, or the custom item 1 box not in use) never
    // stop the walk, whether or not the window itself is on screen yet.
    return editor && editor->parentWidget() && editor->isVisibleTo(editor->parentWidget());
}

void FieldWalk::stopAt(QWidget* editor, const QString& defaultText)
{
    if (!defaultText.isEmpty()) setEditorText(editor, defaultText);
    selectEditorText(editor);
    editor->setFocus(Qt::OtherFocusReason);
}

bool FieldWalk::checkTextExit(QWidget* editor, const QString& defaultText)
{
    if (!isShown(editor) || !editorText(editor).isEmpty()) return false;
    stopAt(editor, defaultText);
    return true;
}

bool FieldWalk::checkTagExit(QWidget* editor, const QString& defaultText)
{
    if (!isShown(editor) || !marks_.value(editor).isEmpty()) return false;
    marks_.insert(editor, QStringLiteral("T"));
    stopAt(editor, defaultText);
    return true;
}

bool FieldWalk::canSave()
{
    for (const Step& step : steps_) {
        const QString def = step.defaultText ? step.defaultText() : QString();
        if (step.visit ? checkTagExit(step.editor, def) : checkTextExit(step.editor, def))
            return false;
    }
    return true;
}

bool FieldWalk::requiredFilled()
{
    for (const Step& step : steps_) {
        if (step.visit || !isShown(step.editor) || !editorText(step.editor).isEmpty()) continue;
        // A default fills its field; a field without one waits for the operator.
        const QString def = step.defaultText ? step.defaultText() : QString();
        if (!def.isEmpty()) {
            setEditorText(step.editor, def);
            continue;
        }
        stopAt(step.editor, {});
        return false;
    }
    return true;
}

void FieldWalk::clearVisitMarks()
{
    marks_.clear();
}

}  // namespace tolvane
