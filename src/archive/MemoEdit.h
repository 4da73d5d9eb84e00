#pragma once

#include <QPlainTextEdit>

namespace tolvane {

// A multi-line box on a window whose Enter key confirms: Enter goes on to the
// window (its default command), Ctrl+Enter starts a new line.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tolvane
