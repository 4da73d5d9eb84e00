#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace tolvane::test {

// Records every box and dialog and answers from queues. An unanswered
// question gets its default button, an unanswered prompt or file dialog is
// cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind {
        Message,
        Question,
        Input,
        OpenFile,
        SaveFile,
        Folder,
        Color,
        Font,
        Printer,
        Beep
    };
    struct Shown {
        Kind kind = Kind::Message;
        QString text;  // message, question or prompt; caption for file dialogs
        Icon icon = Icon::None;
        QString title;  // as passed: empty means the program's title
        Buttons buttons = Buttons::YesNo;
        Answer defaultAnswer = Answer::Yes;
        FileRequest file;
        QString initial;
        bool masked = false;
    };

    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    // Queue answers, used in order by their kind of dialog.
    ScriptedDialogs& answer(Answer a) { return answers_.enqueue(a), *this; }
    // For prompts, file and folder dialogs; nullopt cancels.
    ScriptedDialogs& answerText(std::optional<QString> t)
    {
        return texts_.enqueue(std::move(t)), *this;
    }
    ScriptedDialogs& answerColor(std::optional<QColor> c) { return colors_.enqueue(c), *this; }
    ScriptedDialogs& answerFont(std::optional<QFont> f) { return fonts_.enqueue(f), *this; }
    ScriptedDialogs& answerPrinter(bool accept) { return printers_.enqueue(accept), *this; }
    // The type entry a save-as dialog answers with (after its path from answerText).
    ScriptedDialogs& answerFilter(QString f) { return filters_.enqueue(std::move(f)), *this; }
    // Runs after each box is recorded, before it answers (to act "inside" it).
    std::function<void(const Shown&)> onShown;

    const QList<Shown>& shown() const { return shown_; }
    // The texts of messages and questions, in the order shown.
    QStringList texts() const;
    const Shown& last() const { return shown_.constLast(); }
    void clear() { shown_.clear(); }
    bool allAnswersUsed() const;

    void message(const QString& text, Icon icon, const QString& title, QWidget* parent) override;
    Answer question(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer,
                    const QString& title, QWidget* parent) override;
    std::optional<QString> inputText(const QString& prompt, const QString& initial, bool masked,
                                     const QString& title, QWidget* parent) override;
    std::optional<QString> openFile(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> saveFile(const FileRequest& request, QWidget* parent) override;
    // Answers with the next text as the path and the next queued filter, or
    // the first of the request's filters.
    std::optional<SaveChoice> saveFileAs(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> folder(const QString& caption, const QString& initial,
                                  QWidget* parent) override;
    std::optional<QColor> color(const QColor& initial, QWidget* parent) override;
    std::optional<QFont> font(const QFont& initial, QWidget* parent) override;
    bool printerSetup(QPrinter& printer, QWidget* parent) override;
    void beep() override;

private:
    void record(Shown s);
    std::optional<QString> nextText();

    QList<Shown> shown_;
    QQueue<Answer> answers_;
    QQueue<std::optional<QString>> texts_;
    QQueue<std::optional<QColor>> colors_;
    QQueue<std::optional<QFont>> fonts_;
    QQueue<bool> printers_;
    QQueue<QString> filters_;
};

}  // namespace tolvane::test
