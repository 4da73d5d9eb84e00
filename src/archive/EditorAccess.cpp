/*
 * Gives the entry window's line, drop-down, multi-line and date editors one set of text, selection
 * and colour calls by testing the editor's kind in turn, the first match winning. It also maps
 * date pickers to and from values, where a picker at its minimum date stands for null. An editor
 * of no listed kind reads as empty text and is left as it was by the setters.
 */
#include "EditorAccess.h"

#include "DatePicker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace tolvane {

QString editorText(const QWidget* editor)
{
    if (auto* e = qobject_cast<const QLineEdit*>(editor)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(editor)) return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(editor)) return p->toPlainText();
    // A date picker gives its shown text, not its date; setEditorText has no branch for it, so it
    // leaves a picker unchanged.
    if (auto* d = qobject_cast<const QDateEdit*>(editor)) return d->text();
    return {};
}

void setEditorText(QWidget* editor, const QString& text)
{
    // A text longer than its box shows from its start.
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        c->setEditText(text);
        if (c->lineEdit()) c->lineEdit()->setCursorPosition(0);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        // Only a text that differs replaces the box's content.
        if (p->toPlainText() != text) p->setPlainText(text);
    }
}

void selectEditorText(QWidget* editor)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->selectAll();
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        if (c->lineEdit()) c->lineEdit()->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        p->selectAll();
    } else if (auto* d = qobject_cast<QAbstractSpinBox*>(editor)) {
        d->selectAll();
    }
}

void setBackColor(QWidget* editor, const QColor& color)
{
    QPalette p = editor->palette();
    // Each of the three groups gets the colour, so it shows whether the window is active or not
    // and the editor enabled or not.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, color);
    editor->setPalette(p);
}

QString shortDateFormat()
{
    // The program runs in Chinese whatever the desktop is set to, and so do its dates.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Only a two-digit year is widened: "yy/M/d" becomes "yyyy/M/d", while a form already holding
    // "yyyy" stays as it is.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QVariant dateValue(const QDateEdit* picker)
{
    // The minimum date reads as no date, a null QVariant, whether or not the picker has a special
    // value text.
    if (picker->date() == picker->minimumDate()) return {};
    return picker->date().startOfDay();
}

void setDateValue(QDateEdit* picker, const QVariant& value)
{
    // A value put in replaces whatever was being typed.
    if (auto* typed = qobject_cast<DatePicker*>(picker)) typed->dropTypedText();
    QDate d;
    // A null value, or one whose date is not valid, puts the picker at its minimum date, which
    // dateValue reads back as null.
    if (!value.isNull()) d = value.toDateTime().date();
    picker->setDate(d.isValid() ? d : picker->minimumDate());
}

}  // namespace tolvane
