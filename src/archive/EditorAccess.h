#pragma once

#include <QString>
#include <QVariant>

class QColor;
class QDateEdit;
class QWidget;

namespace tolvane {

// Text of the entry window's editors, whatever their kind (line, drop-down,
// multi-line, date picker), so the field checks treat them alike.
QString editorText(const QWidget* editor);
void setEditorText(QWidget* editor, const QString& text);
void selectEditorText(QWidget* editor);
// Sets the back colour an editor shows its text on.
void setBackColor(QWidget* editor, const QColor& color);

// The system's short date form with the year in full.
QString shortDateFormat();
// Date pickers show no date for a null value.
QVariant dateValue(const QDateEdit* picker);
void setDateValue(QDateEdit* picker, const QVariant& value);

}  // namespace tolvane
