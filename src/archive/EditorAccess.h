#pragma once

#include <QString>

class QColor;
class QWidget;

namespace tolvane {

// Text of the entry window's editors, whatever their kind (line, drop-down,
// multi-line, date picker), so the field checks treat them alike.
QString editorText(const QWidget* editor);
void setEditorText(QWidget* editor, const QString& text);
void selectEditorText(QWidget* editor);
// Sets the back colour an editor shows its text on.
void setBackColor(QWidget* editor, const QColor& color);

}  // namespace tolvane
