#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;

namespace tolvane {

namespace Ui {
class AddOperatorDialog;
}

// The add-operator window: a name and a password typed twice. The new row
// goes through the session's operators with the password as a hash and the
// table's default rights.
class AddOperatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddOperatorDialog(QWidget* parent = nullptr);
    ~AddOperatorDialog() override;

    const Ui::AddOperatorDialog& ui() const { return *ui_; }

signals:
    void operatorAdded(const QString& name);

private:
    void add();
    void refuse(const QString& text, QLineEdit* focus, bool selectAll);

    std::unique_ptr<Ui::AddOperatorDialog> ui_;
};

}  // namespace tolvane
