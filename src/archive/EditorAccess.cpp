#include "EditorAccess.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tolvane {

QString editorText(const QWidget* editor)
{
    if (auto* e = qobject_cast<const QLineEdit*>(editor)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(editor)) return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(editor)) return p->toPlainText();
    if (auto* d = qobject_cast<const QDateEdit*>(editor)) return d->text();
    return {};
}

void setEditorText(QWidget* editor, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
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
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, color);
    editor->setPalette(p);
}

}  // namespace tolvane
