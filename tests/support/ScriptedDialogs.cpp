/*
 * Stands in for the program's dialogs in tests: each call appends what would have been shown to a
 * log, runs the onShown hook, then answers from the queue for its kind of dialog. Prompts and file
 * and folder dialogs share one text queue, so their answers must be queued in the order those
 * dialogs appear.
 */
#include "ScriptedDialogs.h"

namespace tolvane::test {

namespace {
// A record for dialogs whose arguments aren't kept, with every other field at its default.
ScriptedDialogs::Shown only(ScriptedDialogs::Kind kind)
{
    ScriptedDialogs::Shown s;
    s.kind = kind;
    return s;
}
}  // namespace

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Message || s.kind == Kind::Question) out << s.text;
    return out;
}

// True only when all six answer queues are empty; the log of shown dialogs plays no part.
bool ScriptedDialogs::allAnswersUsed() const
{
    return answers_.isEmpty() && texts_.isEmpty() && colors_.isEmpty() && fonts_.isEmpty() &&
           printers_.isEmpty() && filters_.isEmpty();
}

// onShown gets the stored entry, and because each caller takes its answer only after this returns,
// the hook may still queue the answer for the dialog it is looking at.
void ScriptedDialogs::record(Shown s)
{
    shown_ << s;
    if (onShown) onShown(shown_.constLast());
}

std::optional<QString> ScriptedDialogs::nextText()
{
    return texts_.isEmpty() ? std::nullopt : texts_.dequeue();
}

void ScriptedDialogs::message(const QString& text, Icon icon, const QString& title, QWidget*)
{
    Shown s;
    s.kind = Kind::Message;
    s.text = text;
    s.icon = icon;
    s.title = title;
    record(s);
}

Dialogs::Answer ScriptedDialogs::question(const QString& text, Icon icon, Buttons buttons,
                                          Answer defaultAnswer, const QString& title, QWidget*)
{
    Shown s;
    s.kind = Kind::Question;
    s.text = text;
    s.icon = icon;
    s.title = title;
    s.buttons = buttons;
    s.defaultAnswer = defaultAnswer;
    record(s);
    // An empty queue answers with the caller's default.
    return answers_.isEmpty() ? defaultAnswer : answers_.dequeue();
}

std::optional<QString> ScriptedDialogs::inputText(const QString& prompt, const QString& initial,
                                                  bool masked, const QString& title, QWidget*)
{
    Shown s;
    s.kind = Kind::Input;
    s.text = prompt;
    s.initial = initial;
    s.masked = masked;
    s.title = title;
    record(s);
    return nextText();
}

std::optional<QString> ScriptedDialogs::openFile(const FileRequest& request, QWidget*)
{
    Shown s;
    s.kind = Kind::OpenFile;
    s.text = request.caption;
    s.file = request;
    record(s);
    return nextText();
}

std::optional<QString> ScriptedDialogs::saveFile(const FileRequest& request, QWidget*)
{
    Shown s;
    s.kind = Kind::SaveFile;
    s.text = request.caption;
    s.file = request;
    record(s);
    return nextText();
}

std::optional<Dialogs::SaveChoice> ScriptedDialogs::saveFileAs(const FileRequest& request, QWidget*)
{
    Shown s;
    s.kind = Kind::SaveFile;
    s.text = request.caption;
    s.file = request;
    record(s);
    const std::optional<QString> path = nextText();
    // The filter is taken from its queue even when the path cancels, so a queued filter stays
    // paired with its save-as dialog; without one, the request's first filter or an empty string
    // is used.
    QString filter = request.filters.isEmpty() ? QString() : request.filters.constFirst();
    if (!filters_.isEmpty()) filter = filters_.dequeue();
    if (!path) return std::nullopt;
    return SaveChoice{*path, filter};
}

std::optional<QString> ScriptedDialogs::folder(const QString& caption, const QString& initial,
                                               QWidget*)
{
    Shown s;
    s.kind = Kind::Folder;
    s.text = caption;
    s.initial = initial;
    record(s);
    return nextText();
}

std::optional<QColor> ScriptedDialogs::color(const QColor&, QWidget*)
{
    record(only(Kind::Color));
    return colors_.isEmpty() ? std::nullopt : colors_.dequeue();
}

std::optional<QFont> ScriptedDialogs::font(const QFont&, QWidget*)
{
    record(only(Kind::Font));
    return fonts_.isEmpty() ? std::nullopt : fonts_.dequeue();
}

bool ScriptedDialogs::printerSetup(QPrinter&, QWidget*)
{
    record(only(Kind::Printer));
    // No queued answer counts as cancelled; otherwise the queued bool decides.
    return !printers_.isEmpty() && printers_.dequeue();
}

void ScriptedDialogs::beep()
{
    record(only(Kind::Beep));
}

}  // namespace tolvane::test
