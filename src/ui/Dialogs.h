#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QPrinter;

namespace tolvane {

// Every message box, question, prompt and common dialog of the program goes
// through this service, so tests can read what was shown and answer it.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { YesNo, OkCancel, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    struct FileRequest {
        QString caption;
        QString fileName;  // preset path
        // Entries as shown, e.g. {"数据文件 (*.dat)", "所有文件 (*.*)"}.
        QStringList filters;
        bool acceptTypedNames = true;
    };
    // A file to write and the type entry of the filters it was chosen under.
    struct SaveChoice {
        QString path;
        QString filter;
    };

    virtual ~Dialogs() = default;

    // An OK box. An empty title means the program's title.
    virtual void message(const QString& text, Icon icon, const QString& title = {},
                         QWidget* parent = nullptr) = 0;
    virtual Answer question(const QString& text, Icon icon = Icon::Question,
                            Buttons buttons = Buttons::YesNo, Answer defaultAnswer = Answer::Yes,
                            const QString& title = {}, QWidget* parent = nullptr) = 0;
    // A one-line prompt; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& initial = {},
                                             bool masked = false, const QString& title = {},
                                             QWidget* parent = nullptr) = 0;
    virtual std::optional<QString> openFile(const FileRequest& request,
                                            QWidget* parent = nullptr) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request,
                                            QWidget* parent = nullptr) = 0;
    // The save file dialog for writers of several file types.
    virtual std::optional<SaveChoice> saveFileAs(const FileRequest& request,
                                                 QWidget* parent = nullptr) = 0;
    virtual std::optional<QString> folder(const QString& caption, const QString& initial,
                                          QWidget* parent = nullptr) = 0;
    virtual std::optional<QColor> color(const QColor& initial, QWidget* parent = nullptr) = 0;
    virtual std::optional<QFont> font(const QFont& initial, QWidget* parent = nullptr) = 0;
    // The printer set-up dialog; false when cancelled.
    virtual bool printerSetup(QPrinter& printer, QWidget* parent = nullptr) = 0;
    // A short system sound.
    virtual void beep() = 0;

    // The one instance the program uses; tests install a scripted one.
    static Dialogs& instance();
    static void install(Dialogs* dialogs);  // nullptr restores the standard one
};

// The program's title on every box.
inline constexpr auto kProductTitle = "Tolvane";

inline Dialogs& dialogs()
{
    return Dialogs::instance();
}

}  // namespace tolvane
