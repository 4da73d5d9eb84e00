#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tolvane {

// The add-operator window: a name and a password typed twice. The new row
// goes through the session's operators with the password as a hash and the
// table's default rights.
class AddOperatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddOperatorDialog(QWidget* parent = nullptr);

signals:
    void operatorAdded(const QString& name);

private:
    void add();
    void refuse(const QString& text, QLineEdit* focus, bool selectAll);

    QLineEdit* TxtUser_ = nullptr;
    QLineEdit* txtPWD_ = nullptr;
    QLineEdit* txtPWD2_ = nullptr;
    QPushButton* CmdAdd_ = nullptr;
    QPushButton* CmdCanCel_ = nullptr;
};

}  // namespace tolvane
