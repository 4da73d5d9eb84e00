#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tolvane {

// The login window: choose an operator, give the password, and enter the
// system or run one of the maintenance start actions first.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    enum StartAction { Enter = 0, Repair = 1, Restore = 2, Compact = 3 };

    explicit LoginWindow(QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Finds and opens the data file (the stored path, or one the user
    // locates), then fills the operator list. When the user gives up, the
    // window closes and unloading is set.
    void locateAndOpenDataFile();

    // The maintenance start actions come from the layers above; an action
    // without a routine cannot be chosen.
    void setStartAction(StartAction action, std::function<void()> run);

    bool isExpanded() const { return expanded_; }

public slots:
    void toggleOptions();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void chooseOperator();
    void confirm();
    void enterSystem();
    void runMaintenance(StartAction action);
    bool passwordMatches();
    void applyHeight();

    QGroupBox* frame1_;
    QComboBox* cboCZY_;
    QLineEdit* txtId_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QPushButton* cmdOptions_;
    QLabel* lblPath_;
    QGroupBox* frame2_;
    std::array<QRadioButton*, 4> optDo_{};
    std::array<std::function<void()>, 4> actions_;
    bool expanded_ = false;
    bool indexChangedSinceActivation_ = false;
};

}  // namespace tolvane
