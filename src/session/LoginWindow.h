#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QRadioButton;

namespace tolvane {

namespace Ui {
class LoginWindow;
}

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

    // Given each file about to be opened, with the owner for its windows:
    // may convert a data file of the earlier format and give the converted
    // file's path, which is then opened instead. From the layers above.
    using EarlierFormatOffer =
        std::function<std::optional<QString>(const QString& path, QWidget* owner)>;
    void setEarlierFormatOffer(EarlierFormatOffer offer) { earlierFormatOffer_ = std::move(offer); }

    bool isExpanded() const { return expanded_; }

    const Ui::LoginWindow& ui() const { return *ui_; }

public slots:
    void toggleOptions();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override;

private:
    void connectControls();
    void chooseOperator();
    void confirm();
    void enterSystem();
    void runMaintenance(StartAction action);
    // Checks the typed password against the chosen operator's password as
    // stored now; nothing when another workstation has deleted the operator.
    std::optional<bool> passwordMatches();
    void refuseMissingOperator();
    void applyHeight();

    std::unique_ptr<Ui::LoginWindow> ui_;
    // The option of each start action, by StartAction.
    std::array<QRadioButton*, 4> startOptions_{};
    std::array<std::function<void()>, 4> actions_;
    EarlierFormatOffer earlierFormatOffer_;
    bool expanded_ = false;
    bool indexChangedSinceActivation_ = false;
};

}  // namespace tolvane
