#pragma once

#include "Dialogs.h"

namespace tolvane {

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
