#pragma once

#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class ChangeOperatorDialog;
}

// Change of operator and screen lock. Another (or the same) operator is
// chosen and proves the password; the session then goes on under that name.
// Once "锁定系统" is ticked the window can only be left by a correct password.
// Closing puts operators back on the row of the operator then current.
class ChangeOperatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeOperatorDialog(QWidget* parent = nullptr);
    ~ChangeOperatorDialog() override;

    const Ui::ChangeOperatorDialog& ui() const { return *ui_; }

    bool isLocked() const { return locked_; }
    // The operator changed (also to the same one) before the window closed.
    bool changed() const { return changed_; }
    void lock();

    void reject() override;
    void done(int result) override;

private:
    void fillOperators();
    void chooseOperator(int index);
    void confirm();
    void refuseDeletedOperator(const QString& name);

    std::unique_ptr<Ui::ChangeOperatorDialog> ui_;
    bool locked_ = false;
    bool changed_ = false;
};

}  // namespace tolvane
