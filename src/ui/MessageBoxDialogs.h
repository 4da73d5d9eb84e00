#pragma once

#include "Dialogs.h"

#include <memory>

class QPrintDialog;

namespace tolvane {

// The printer set-up: the system's print dialog over the program's printer.
// It only chooses the printer and prints nothing, so its button reads 确定.
std::unique_ptr<QPrintDialog> printerSetupDialog(QPrinter& printer, QWidget* owner);

// The standard implementation over QMessageBox, QInputDialog, QFileDialog & co.
class MessageBoxDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon icon, const QString& title, QWidget* parent) override;
    Answer question(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer,
                    const QString& title, QWidget* parent) override;
    std::optional<QString> inputText(const QString& prompt, const QString& initial, bool masked,
                                     const QString& title, QWidget* parent) override;
    std::optional<QString> openFile(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> saveFile(const FileRequest& request, QWidget* parent) override;
    std::optional<SaveChoice> saveFileAs(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> folder(const QString& caption, const QString& initial,
                                  QWidget* parent) override;
    std::optional<QColor> color(const QColor& initial, QWidget* parent) override;
    std::optional<QFont> font(const QFont& initial, QWidget* parent) override;
    bool printerSetup(QPrinter& printer, QWidget* parent) override;
    void beep() override;
};

}  // namespace tolvane
